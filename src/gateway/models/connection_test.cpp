/*
 * Settles on a base URL and a header style, sends one GET and turns the outcome into a sentence.
 * Values in the request win over provider_defaults, which gives no base URL for an unknown id.
 * Success is the only normal return; the other outcomes end in refuse, which throws, so nothing
 * after a refuse call runs.
 */
#include "gateway/models/connection_test.h"

#include "core/command.h"
#include "gateway/log.h"
#include "core/text.h"
#include "gateway/models/key_mask.h"
#include "gateway/models/provider_catalogue.h"
#include "gateway/models/provider_http.h"

namespace gateway::models {
namespace {

constexpr std::size_t kKeptErrorBytes = 150;

[[noreturn]] void refuse(std::string text) { throw core::CommandError(std::move(text)); }

}  // namespace

// "host/v1//" gives "host/v1/models". Only the local view shrinks, so the caller's text is
// unchanged.
std::string models_url(std::string_view base_url) {
  while (!base_url.empty() && base_url.back() == '/') base_url.remove_suffix(1);
  return std::string(base_url) + "/models";
}

std::string test_ai_connection(const ConnectionTestRequest& r) {
  const ProviderDefaults defaults = provider_defaults(r.provider);
  const bool auth_header = r.auth_header.value_or(defaults.auth_header);
  const std::string base = r.base_url && !r.base_url->empty() ? *r.base_url : defaults.base_url;
  if (base.empty()) refuse("请提供 API 地址");
  // A header cannot carry these; refused before anything is sent, and never quoted.
  if (has_control_chars(r.api_key)) refuse(std::string("连接失败: ") + kKeyControlChars);

  core::HeaderList headers;
  if (auth_header) {
    headers = {{"x-api-key", r.api_key}, {"anthropic-version", "2023-06-01"}};
  } else {
    headers = {{"Authorization", "Bearer " + r.api_key}};
  }
  auto request = provider_request("GET", models_url(base), std::move(headers), r.timeout);
  log()->info("test_ai_connection: GET {}", request.url);

  auto answer = ask_provider(std::move(request));
  if (!answer) {
    const core::HttpFailure& f = answer.error();
    const std::string text = failure_text(f);
    // Without a client nothing was sent, so this case leaves before the log line about a failed
    // request.
    if (f.cause == core::HttpNoAnswer::NoClient) refuse("创建 HTTP 客户端失败: " + text);
    log()->error("test_ai_connection: request failed: {}", text);
    if (f.cause == core::HttpNoAnswer::TimedOut) refuse("连接超时，请检查网络或 API 地址");
    if (f.cause == core::HttpNoAnswer::Unreachable) refuse("无法连接服务器，请检查 API 地址");
    refuse("连接失败: " + text);
  }
  if (answer->status >= 200 && answer->status <= 299) return "连接成功";
  if (answer->status == 401 || answer->status == 403) refuse("API Key 无效，请检查后重试");
  // The key is masked before the cut. The other way round, a key starting at byte 145 would be cut
  // after 5 bytes, no longer match, and leave its beginning in the log and the user's message.
  const std::string kept(
      core::utf8_prefix(redact_key(core::utf8_lossy(answer->body), r.api_key), kKeptErrorBytes));
  log()->warn("test_ai_connection: {} - {}", core::status_text(answer->status), kept);
  refuse("服务器返回错误 (" + std::to_string(answer->status) + "): " + kept);
}

}  // namespace gateway::models
