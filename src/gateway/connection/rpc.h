#pragma once
// Calls to the gateway through the outgoing channel, and the small state commands.
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "core/json.h"
#include "core/runtime.h"
#include "gateway/connection/gateway_client.h"

namespace gateway::connection {

// Writes one request frame (fresh id) through `sender`, waiting only for room in the channel:
// the id when the frame entered the channel, nothing when the channel is closed. No entry is made
// in the pending table, so the answer reaches the page only as "gateway:event".
core::Task<std::optional<std::string>> send_request(OutgoingSender sender, std::string method,
                                                    core::Json params);

// Queues a request without waiting for its answer (which reaches the page as "gateway:event").
// Answers {"id": …, "sent": true}; fails with "not connected" or "channel closed".
core::Task<core::Json> gateway_rpc(std::shared_ptr<GatewayClient> client, std::string method, core::Json params);

// One request/response call: the response's payload (null when it has none). Fails with
// "Gateway not connected", "Send failed: channel closed", "RPC timeout after {}s" or
// "RPC channel closed". A time-out removes the call's pending entry.
core::Task<core::Json> gateway_rpc_wait(std::shared_ptr<GatewayClient> client, std::string method, core::Json params,
                                        std::uint64_t timeout_secs);

// Ends the connection from this side; answers "disconnected", also when there was none.
std::string disconnect_gateway(GatewayClient& client);

// The state's name.
std::string get_connection_state(const GatewayClient& client);

// {"state": name, "lastError": null}
core::Json get_gateway_diag(const GatewayClient& client);

}  // namespace gateway::connection
