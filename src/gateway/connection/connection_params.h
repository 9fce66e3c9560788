#pragma once
// Where and how to connect to the local gateway.
#include <string>

#include "gateway/gateway_address.h"

namespace gateway::connection {

inline constexpr const char* kDefaultLocale = "zh-CN";

struct ConnectionParams {
  std::string url = gateway_ws_url();
  std::string token;  // the gateway token of openclaw.json at start-up, empty when none
  std::string locale = kDefaultLocale;
};

}  // namespace gateway::connection
