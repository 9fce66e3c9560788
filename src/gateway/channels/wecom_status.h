#pragma once
// The gateway's view of its WeCom channel: "channels.status" for the channel "wecom".
#include <memory>

#include "core/json.h"
#include "core/runtime.h"
#include "gateway/connection/gateway_client.h"

namespace gateway::channels {

// The call's payload (null when the answer has none); fails with the call's own error text
// ("Gateway not connected", "RPC timeout after 8s", …).
core::Task<core::Json> get_wecom_status(std::shared_ptr<connection::GatewayClient> client);

}  // namespace gateway::channels
