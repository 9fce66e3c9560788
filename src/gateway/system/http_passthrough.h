#pragma once
// tidaro_fetch: one HTTP request on the page's behalf, answered whole (status, reason, headers,
// final address, body as byte values). Only to the cloud service's origin (scheme, host and
// port), redirects checked again. All calls share one client, so connections are reused.
#include <optional>
#include <string>

#include "core/command.h"
#include "core/http_exchange.h"
#include "core/json.h"
#include "core/result.h"

namespace gateway {

// The request as the page sends it (`req`): an object {method, url, headers, body?} or a list
// [method, url, headers, body?].
struct PassthroughRequest {
  std::string method;
  std::string url;
  core::HeaderList headers;
  std::optional<std::string> body;
};

// Reads `req`; the failure's text is the reason in the argument error ("missing field
// `headers`", "invalid length 2, expected …", "invalid type: …").
core::Result<PassthroughRequest> read_passthrough_request(const core::Json& req);

// The response record: {status, status_text (the standard phrase), headers ([name in lower
// case, value] per value; a value that is not visible ASCII given as ""), url, body}.
core::Json passthrough_response(const core::HttpResponse& response);

// Performs the request. Failures: "Invalid method: …", "Request failed: …", "Failed to read
// response body: …". Blocking.
core::Result<core::Json> passthrough(PassthroughRequest request, const std::string& cloud_origin);

// The body of tidaro_fetch {req}, limited to `cloud_origin`.
core::AsyncBody tidaro_fetch_command(std::string cloud_origin);

}  // namespace gateway
