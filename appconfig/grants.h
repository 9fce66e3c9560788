#pragma once
// The permission grants of the page in window "main": every framework operation of the module
// sets in operation_sets.h, for the embedded (local) page only, plus the scopes of the HTTP service
// and the opener.
#include <string>
#include <string_view>

#include "appconfig/identity.h"  // kMainWindow, the one window that the grants name
#include "host/context.h"

namespace appconfig {

// The address pattern that admits every path on one origin ("http://127.0.0.1:18800/**").
std::string origin_pattern(std::string_view origin);

// The grant table with the HTTP service limited to `cloud_origin` (scheme://host[:port]).
host::Grants build_grants(std::string_view cloud_origin);

}  // namespace appconfig
