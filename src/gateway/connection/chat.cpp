/*
 * Sends one user message to an agent as a blocking chat-completions POST and returns the text of
 * the first choice. The token is checked first, then the request goes out, and the status is
 * judged before the body is parsed. A failed check, exchange, status or parse ends in
 * core::CommandError. The two channel functions make no HTTP call and depend only on the client's
 * command sender.
 */
#include "gateway/connection/chat.h"

#include "core/command.h"
#include "core/http_exchange.h"
#include "core/text.h"
#include "gateway/connection/chat_reply.h"
#include "gateway/connection/http_exchange.h"
#include "gateway/log.h"

namespace gateway::connection {
namespace {

[[noreturn]] void fail_connect(const std::string& why) {
  log()->error("Failed to call Gateway: {}", why);
  throw core::CommandError("无法连接 Gateway: " + why);
}

}  // namespace

std::string chat_with_agent(const std::string& agent_id, const std::string& message, const ChatEndpoint& endpoint) {
  log()->info("chat_with_agent called: agent={}, message={}", agent_id, message);
  const std::string token = endpoint.read_token ? endpoint.read_token() : std::string();
  // The token is pasted into a header line, where a line break would start another header, so the
  // call ends before anything is sent.
  if (core::has_control_chars(token)) fail_connect("gateway token contains control characters");

  core::OrderedJson request;
  request["model"] = "openclaw/" + agent_id;
  request["messages"] = core::OrderedJson::array({{{"role", "user"}, {"content", message}}});
  HttpExchange exchange;
  exchange.url = endpoint.base_url + "/v1/chat/completions";
  exchange.headers = {"Authorization: Bearer " + token, "Content-Type: application/json"};
  exchange.post = true;
  // With the replace handler, invalid UTF-8 in the message becomes U+FFFD; the default handler
  // would throw.
  exchange.body = request.dump(-1, ' ', false, core::OrderedJson::error_handler_t::replace);
  exchange.timeout_secs = endpoint.timeout_secs;
  exchange.connect_timeout_secs = endpoint.connect_timeout_secs;
  const auto reply = http_exchange(exchange);
  if (!reply) fail_connect(reply.error().text);
  const std::string& answer = reply->body;
  if (reply->status < 200 || reply->status > 299) {
    const std::string status_line = core::status_text(reply->status);
    log()->error("Gateway returned error: {} - {}", status_line, answer);
    throw core::CommandError("Gateway 错误: " + status_line + " - " + answer);
  }

  const auto contents = parse_chat_reply(answer);
  if (!contents) {
    log()->error("Failed to parse Gateway response: {}", contents.error().text);
    throw core::CommandError("解析响应失败: " + contents.error().text);
  }
  // Guards front() below, which is undefined on an empty vector; further choices are dropped.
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
  // An empty callable and one that returns false are reported alike.
  if (!(*sender) || !(*sender)(GatewayCommand{channel, content})) throw core::CommandError("channel closed");
  return "message sent";
}

}  // namespace gateway::connection
