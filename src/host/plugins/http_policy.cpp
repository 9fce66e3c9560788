#include "host/plugins/http_policy.h"

#include <algorithm>

#include "core/url_pattern.h"
#include "host/grants.h"

namespace host {

core::Result<void> http_allowed(const std::vector<GrantScope>& scopes, const std::string& service_origin,
                                const std::string& url) {
  auto parts = core::parse_url(url);
  if (!parts || !parts->has_authority || (parts->scheme != "http" && parts->scheme != "https"))
    return core::fail("url not allowed (only http and https): " + url);
  if (!scopes_admit(scopes, url)) return core::fail("url not allowed on the configured scope: " + url);
  if (!core::same_origin(url, service_origin)) return core::fail("url not allowed (not the service origin): " + url);
  return {};
}

bool header_text_ok(const std::string& text) {
  return std::none_of(text.begin(), text.end(), [](unsigned char c) { return (c < 0x20 && c != '\t') || c == 0x7f; });
}

}  // namespace host
