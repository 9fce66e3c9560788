#pragma once
// The content security policy of the app's documents for this run: scripts from the app alone;
// connections to the cloud service (its HTTP origin and the WebSocket on the same host and port)
// and to the local gateway; images and media also from the cloud.
#include <string>

namespace shell {

// `app_scheme` serves the page ("<scheme>://localhost"); `cloud_origin` is "scheme://host[:port]".
std::string page_policy(const std::string& app_scheme, const std::string& cloud_origin);

}  // namespace shell
