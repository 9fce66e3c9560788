#pragma once
// Which addresses the HTTP plug-in may fetch: http or https, admitted by the scopes the grant
// gave, and on the configured service origin (scheme, host and port). Checked for the first
// address and again for every redirect.
#include <string>
#include <vector>

#include "host/context.h"

namespace host {

// Empty when the address may be fetched, else the reason (which names the address).
std::string http_refusal(const std::vector<GrantScope>& scopes, const std::string& service_origin,
                         const std::string& url);

// Header names and values go on the wire as given: no line breaks or other control characters.
bool header_text_ok(const std::string& text);

}  // namespace host
