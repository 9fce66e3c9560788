#pragma once
// The cloud service's base URL for this run: TIDARO_API when set and not empty, else the build
// setting TIDARO_CLOUD_URL. The page gets it at document start; the HTTP plug-in may reach its
// origin only.
#include <optional>
#include <string>

namespace shell {

// `tidaro_api` is the value of TIDARO_API, or null when it is not set.
std::string cloud_base_url(const char* tidaro_api);

// "scheme://host[:port]" of `url` (scheme and host in lower case, the port only when written),
// or nothing when `url` is not an absolute URL with a host.
std::optional<std::string> url_origin(const std::string& url);

}  // namespace shell
