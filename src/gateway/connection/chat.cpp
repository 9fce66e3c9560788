#include "gateway/connection/chat.h"

#include <boost/beast/http/status.hpp>

#include <memory>

#include "core/command.h"
#include "core/curl_library.h"
#include "gateway/connection/chat_reply.h"
#include "gateway/log.h"

namespace gateway::connection {
namespace {

struct CurlDeleter {
  void operator()(CURL* c) const { core::curl_library()->easy_cleanup(c); }
};
struct SlistDeleter {
  void operator()(curl_slist* l) const { core::curl_library()->slist_free_all(l); }
};

size_t collect(char* data, size_t size, size_t n, void* out) {
  static_cast<std::string*>(out)->append(data, size * n);
  return size * n;
}

bool has_control_chars(const std::string& s) {
  for (unsigned char c : s) {
    if (c < 0x20 || c == 0x7f) return true;
  }
  return false;
}

std::string status_text(long code) {
  namespace http = boost::beast::http;
  const auto reason = http::obsolete_reason(http::int_to_status(static_cast<unsigned>(code)));
  if (reason == "<unknown-status>") return std::to_string(code);
  return std::to_string(code) + " " + std::string(reason);
}

[[noreturn]] void fail_connect(const std::string& why) {
  log()->error("Failed to call Gateway: {}", why);
  throw core::CommandError("无法连接 Gateway: " + why);
}

}  // namespace

std::string chat_with_agent(const std::string& agent_id, const std::string& message, const ChatEndpoint& endpoint) {
  log()->info("chat_with_agent called: agent={}, message={}", agent_id, message);
  const std::string token = endpoint.read_token ? endpoint.read_token() : std::string();
  if (has_control_chars(token)) fail_connect("gateway token contains control characters");

  core::OrderedJson request;
  request["model"] = "openclaw/" + agent_id;
  request["messages"] = core::OrderedJson::array({{{"role", "user"}, {"content", message}}});
  const std::string body = request.dump(-1, ' ', false, core::OrderedJson::error_handler_t::replace);
  const std::string url = endpoint.base_url + "/v1/chat/completions";
  const std::string auth = "Authorization: Bearer " + token;

  const auto& loaded = core::curl_library();
  if (!loaded) fail_connect(loaded.error().text);
  const core::CurlLibrary* lib = &*loaded;
  std::unique_ptr<CURL, CurlDeleter> curl(lib->easy_init());
  if (!curl) fail_connect("cannot create an HTTP client");
  std::unique_ptr<curl_slist, SlistDeleter> headers(lib->slist_append(nullptr, auth.c_str()));
  headers.reset(lib->slist_append(headers.release(), "Content-Type: application/json"));
  std::string answer;
  char errbuf[CURL_ERROR_SIZE] = {0};

  CURL* c = curl.get();
  lib->easy_setopt(c, CURLOPT_URL, url.c_str());
  lib->easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
  lib->easy_setopt(c, CURLOPT_HTTPHEADER, headers.get());
  lib->easy_setopt(c, CURLOPT_POSTFIELDS, body.c_str());
  lib->easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
  lib->easy_setopt(c, CURLOPT_WRITEFUNCTION, collect);
  lib->easy_setopt(c, CURLOPT_WRITEDATA, &answer);
  lib->easy_setopt(c, CURLOPT_ERRORBUFFER, errbuf);
  lib->easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  lib->easy_setopt(c, CURLOPT_NOPROXY, "*");
  lib->easy_setopt(c, CURLOPT_CONNECTTIMEOUT, endpoint.connect_timeout_secs);
  lib->easy_setopt(c, CURLOPT_TIMEOUT, endpoint.timeout_secs);

  if (CURLcode rc = lib->easy_perform(c); rc != CURLE_OK)
    fail_connect(errbuf[0] ? std::string(errbuf) : std::string(lib->easy_strerror(rc)));

  long status = 0;
  lib->easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
  if (status < 200 || status > 299) {
    const std::string status_line = status_text(status);
    log()->error("Gateway returned error: {} - {}", status_line, answer);
    throw core::CommandError("Gateway 错误: " + status_line + " - " + answer);
  }

  const auto contents = parse_chat_reply(answer);
  if (!contents) {
    log()->error("Failed to parse Gateway response: {}", contents.error().text);
    throw core::CommandError("解析响应失败: " + contents.error().text);
  }
  if (contents->empty()) throw core::CommandError("No response choices");
  return contents->front();
}

core::Json get_channels(const GatewayClient& client) {
  if (!client.command_sender()) throw core::CommandError("not connected");
  return core::Json::array();
}

std::string send_message(const GatewayClient& client, const std::string& channel, const std::string& content) {
  auto sender = client.command_sender();
  if (!sender) throw core::CommandError("not connected");
  if (!(*sender) || !(*sender)(GatewayCommand{channel, content})) throw core::CommandError("channel closed");
  return "message sent";
}

}  // namespace gateway::connection
