#pragma once
// Where the local gateway listens: its WebSocket and its HTTP API share one loopback port.
#include <string>

namespace gateway {

inline constexpr const char* kGatewayHost = "127.0.0.1";
inline constexpr unsigned short kGatewayPort = 18789;

// "ws://127.0.0.1:18789"
inline std::string gateway_ws_url() { return "ws://" + std::string(kGatewayHost) + ":" + std::to_string(kGatewayPort); }

// "http://127.0.0.1:18789"
inline std::string gateway_http_url() {
  return "http://" + std::string(kGatewayHost) + ":" + std::to_string(kGatewayPort);
}

}  // namespace gateway
