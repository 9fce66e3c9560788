#pragma once
// The application context handed to the framework at start-up: identity, the page binding,
// window "main", the embedded front end, the window icon and the permission grants. All of it is fixed at build
// time except the one origin the HTTP plug-in may reach: the cloud origin of this run (the build
// setting's unless TIDARO_API names another). Building it does not fail.
#include "appconfig/build_info.h"  // kVersion, kDefaultCloudUrl, kCloudOrigin
#include "host/context.h"

#include <string_view>

namespace appconfig {

host::AppContext generate_context(std::string_view cloud_origin = kCloudOrigin);

}  // namespace appconfig
