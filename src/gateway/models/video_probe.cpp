/*
 * Tries out a video model's key with one request that names only the model, and judges by the
 * status of the answer. A 2xx, or a 400 that merely complains about parameters, is success; every
 * other outcome is thrown as a CommandError. The key comes from the request or, failing that, from
 * video.json.
 */
#include "gateway/models/video_probe.h"

#include "core/command.h"
#include "core/json.h"
#include "gateway/log.h"
#include "gateway/models/key_mask.h"
#include "gateway/models/provider_hosts.h"
#include "gateway/models/provider_http.h"
#include "gateway/models/video_config.h"
#include "core/text.h"

namespace gateway::models {
namespace {

constexpr std::size_t kKeptErrorBytes = 150;
constexpr std::size_t kLoggedBytes = 200;

// The caller relies on this never returning: after a failed exchange it must not go on to read the
// status, and its last statement is a call to this instead of a return.
[[noreturn]] void refuse(std::string text) { throw core::CommandError(std::move(text)); }

// A 400 that only complains about the parameters the probe left out: key and model were accepted.
bool accepted_despite_400(const std::string& body) {
  // The body is searched as plain text, not parsed, so it need not be valid JSON. An empty one
  // counts as accepted.
  return body.empty() || body.find("2013") != std::string::npos || body.find("invalid params") != std::string::npos;
}

}  // namespace

VideoEndpoint video_endpoint_for(std::string_view) { return {video_api_base(), true}; }

std::string test_video_model(const VideoProbeRequest& r) {
  // Trimmed as video_document does before saving, so a name with blanks around it still finds its
  // stored key.
  const std::string provider(core::trim(r.provider));
  const std::string model(core::trim(r.model));
  if (provider.empty() || model.empty()) refuse("provider 和 model 不能为空");
  std::string key(core::trim(r.api_key.value_or("")));
  if (key.empty()) key = stored_video_key(read_video_json(), provider, model).value_or("");
  if (key.empty()) refuse("缺少 API Key，请先填写");
  // Must come before the request is built, because the key becomes part of a header line.
  if (has_control_chars(key)) refuse(std::string("连接失败: ") + kKeyControlChars);

  const VideoEndpoint endpoint = video_endpoint_for(provider);
  auto request = provider_request("POST", endpoint.base_url + (endpoint.versioned_path ? "/v2" : "") + "/video_generation",
                                   {{"Authorization", "Bearer " + key}, {"Content-Type", "application/json"}}, r.timeout);
  request.body = core::dump_compact(core::Json{{"model", model}});

  auto answer = ask_provider(std::move(request));
  if (!answer) {
    const std::string text = failure_text(answer.error());
    log()->error("test_video_model 请求失败: {}", text);
    // A time-out gets a sentence of its own; the client's text has already gone to the log.
    if (answer.error().cause == core::HttpNoAnswer::TimedOut) refuse("连接超时，请检查网络");
    refuse("连接失败: " + text);
  }
  const long status = answer->status;
  if (status >= 200 && status <= 299) return "连接成功";
  // Redaction comes before the cuts below: a cut through the middle of the key would leave a piece
  // that no longer matches the whole.
  const std::string body = redact_key(core::utf8_lossy(answer->body), key);
  if (status == 400) {
    if (accepted_despite_400(body)) return "连接成功";
    refuse("模型不可用：" + std::string(core::utf8_prefix(body, kKeptErrorBytes)));
  }
  if (status == 401 || status == 403) {
    log()->warn("test_video_model 401/403: {}", core::utf8_prefix(body, kLoggedBytes));
    refuse("API Key 无效，请检查后重试");
  }
  log()->warn("test_video_model {}: {}", core::status_text(answer->status), core::utf8_prefix(body, kLoggedBytes));
  // Takes every status not handled above, for example 404 or 500. The user sees a shorter piece of
  // the body than the log keeps.
  refuse("服务器返回错误 (" + std::to_string(status) + "): " + std::string(core::utf8_prefix(body, kKeptErrorBytes)));
}

}  // namespace gateway::models
