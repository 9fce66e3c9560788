/*
 * Translates a gateway exchange into a core HTTP request, runs it and maps the outcome back. A
 * status such as 404 still comes back as an answer; only a failed transfer becomes a failure,
 * reduced to its text.
 */
#include "gateway/connection/http_exchange.h"

#include "core/http_exchange.h"

namespace gateway::connection {

core::Result<HttpAnswer> http_exchange(const HttpExchange& exchange) {
  core::HttpRequest request;
  request.method = exchange.post ? "POST" : "GET";
  request.url = exchange.url;
  for (const auto& line : exchange.headers) {
    // The first colon splits, so "Host: a:80" gives "Host" and "a:80"; a line without a colon is
    // skipped.
    const auto colon = line.find(':');
    if (colon == std::string::npos) continue;
    const auto value_at = line.find_first_not_of(' ', colon + 1);
    request.headers.emplace_back(line.substr(0, colon), value_at == std::string::npos ? "" : line.substr(value_at));
  }
  if (exchange.post) request.body = exchange.body;
  request.timeout = std::chrono::seconds(exchange.timeout_secs);
  request.connect_timeout = std::chrono::seconds(exchange.connect_timeout_secs);
  request.max_redirects = 0;  // the gateway answers itself; an answer elsewhere is no answer
  request.decode_content = false;
  request.use_proxy = false;  // the gateway is local
  const auto any_address = [](const std::string&) -> core::Result<void> { return {}; };
  auto response = core::perform_http(std::move(request), any_address);
  if (!response) return core::fail(response.error().text);
  return HttpAnswer{response->status, std::move(response->body)};
}

}  // namespace gateway::connection
