/*
 * Prepares requests to AI providers with common limits and sends them through the core HTTP
 * client. A caller builds the request, adds a body if it needs one, sends it, and turns a failure
 * into text for the log or the user.
 */
#include "gateway/models/provider_http.h"

namespace gateway::models {

core::HttpRequest provider_request(std::string method, std::string url, core::HeaderList headers,
                                   std::chrono::milliseconds timeout) {
  core::HttpRequest request;
  request.method = std::move(method);
  request.url = std::move(url);
  request.headers = std::move(headers);
  request.timeout = timeout;
  // Connecting may use up the whole time allowed, but gets no extra time on top.
  request.connect_timeout = timeout;
  request.max_redirects = 5;
  request.same_origin_redirects = true;
  request.max_body_bytes = kKeptBodyBytes;
  request.decode_content = false;
  request.no_proxy = "localhost,127.0.0.1,::1";
  return request;
}

std::expected<core::HttpResponse, core::HttpFailure> ask_provider(core::HttpRequest request) {
  // Only http(s) is spoken at all (the client refuses other protocols); any host may be asked.
  const auto any_address = [](const std::string&) -> core::Result<void> { return {}; };
  return core::perform_http(std::move(request), any_address);
}

std::string failure_text(const core::HttpFailure& failure) {
  return failure.detail.empty() ? failure.text : failure.detail;
}

}  // namespace gateway::models
