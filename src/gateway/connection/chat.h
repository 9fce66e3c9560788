#pragma once
// Local chat with one agent through the gateway's OpenAI-compatible HTTP endpoint, and the two
// channel commands that would use the client's command channel (which nothing creates).
#include <functional>
#include <string>

#include "core/json.h"
#include "gateway/connection/gateway_client.h"
#include "gateway/gateway_address.h"

namespace gateway::connection {

struct ChatEndpoint {
  std::string base_url = gateway_http_url();
  std::function<std::string()> read_token;  // the gateway token of openclaw.json
  long timeout_secs = 600;                  // an agent may think for a long time
  long connect_timeout_secs = 10;
};

// Blocking. The reply text; fails with core::CommandError: "无法连接 Gateway: …",
// "Gateway 错误: <status> <reason> - <body>", "解析响应失败: …" or "No response choices".
std::string chat_with_agent(const std::string& agent_id, const std::string& message, const ChatEndpoint& endpoint);

// "not connected" while no command channel exists; [] with one.
core::Json get_channels(const GatewayClient& client);
// "not connected" while no command channel exists; else "message sent" or "channel closed".
std::string send_message(const GatewayClient& client, const std::string& channel, const std::string& content);

}  // namespace gateway::connection
