#pragma once
// The application context handed to the framework at start-up: identity, the page binding,
// window "main", the embedded front end, the window icon and the permission grants. All of it is fixed at build
// time; building it does not fail.
#include "appconfig/build_info.h"  // kVersion, kDefaultCloudUrl, kCloudOrigin
#include "host/context.h"

namespace appconfig {

host::AppContext generate_context();

}  // namespace appconfig
