/*
 * Asks the gateway over RPC for the state of the WeCom channel and hands the awaited result back
 * unchanged.
 */
#include "gateway/channels/wecom_status.h"

#include "gateway/connection/rpc.h"

namespace gateway::channels {

core::Task<core::Json> get_wecom_status(std::shared_ptr<connection::GatewayClient> client) {
  // In seconds; passed to the call as its time limit.
  constexpr std::uint64_t kTimeoutSecs = 8;
  std::string method = "channels.status";
  core::Json params = {{"channel", "wecom"}};
  co_return co_await connection::gateway_rpc_wait(std::move(client), std::move(method), std::move(params),
                                                  kTimeoutSecs);
}

}  // namespace gateway::channels
