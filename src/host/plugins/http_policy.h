#pragma once
// Which addresses the HTTP plug-in may fetch: http or https, admitted by the scopes the grant
// gave, and on the configured service origin (scheme, host and port). Checked for the first
// address and again for every redirect.
#include <string>
#include <vector>

#include "core/result.h"
#include "host/context.h"

namespace host {

// Whether the address may be fetched; the failure's text names the address.
core::Result<void> http_allowed(const std::vector<GrantScope>& scopes, const std::string& service_origin,
                                const std::string& url);

// Header names and values go on the wire as given: no line breaks or other control characters.
bool header_text_ok(const std::string& text);

}  // namespace host
