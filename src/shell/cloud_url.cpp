/*
 * Picks the cloud base URL and cuts URLs down to their origin, the form the command table hands to
 * tidaro_fetch.
 */
#include "shell/cloud_url.h"

#include "core/url_pattern.h"

#ifndef TIDARO_CLOUD_URL
#error "TIDARO_CLOUD_URL must be defined by the build"
#endif

namespace shell {

std::string cloud_base_url(const char* tidaro_api) {
  if (tidaro_api && *tidaro_api) return tidaro_api;
  return TIDARO_CLOUD_URL;
}

std::optional<std::string> url_origin(const std::string& url) {
  auto parts = core::parse_url(url);
  if (!parts || !parts->has_authority) return std::nullopt;
  std::string origin = parts->scheme + "://" + parts->host;
  // A written port that is the scheme's default is left out: https with :443 gives no port, :8443
  // stays.
  if (parts->port_written && parts->port != core::default_port(parts->scheme))
    origin += ":" + std::to_string(parts->port);
  return origin;
}

}  // namespace shell
