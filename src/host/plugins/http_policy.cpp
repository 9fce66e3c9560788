/*
 * Decides whether an address may be fetched and whether text may stand in a header.
 */
#include "host/plugins/http_policy.h"

#include <algorithm>

#include "core/url_pattern.h"
#include "host/grants.h"

namespace host {

core::Result<void> http_allowed(const std::vector<GrantScope>& scopes, const std::string& service_origin,
                                const std::string& url) {
  // A failed origin check is returned as it is; the scopes are asked only after it passes.
  auto on_origin = core::http_url_on_origin(service_origin, url);
  if (on_origin && !scopes_admit(scopes, url)) return core::fail("url not allowed on the configured scope: " + url);
  return on_origin;
}

bool header_text_ok(const std::string& text) {
  return std::none_of(text.begin(), text.end(), [](unsigned char c) { return (c < 0x20 && c != '\t') || c == 0x7f; });
}

}  // namespace host
