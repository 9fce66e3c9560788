#pragma once
// Where and how to connect to the local gateway.
#include <string>

namespace gateway::connection {

inline constexpr const char* kDefaultGatewayUrl = "ws://127.0.0.1:18789";
inline constexpr const char* kDefaultLocale = "zh-CN";

struct GatewayConfig {
  std::string url = kDefaultGatewayUrl;
  std::string token;  // the gateway token of openclaw.json at start-up, empty when none
  std::string locale = kDefaultLocale;
};

}  // namespace gateway::connection
