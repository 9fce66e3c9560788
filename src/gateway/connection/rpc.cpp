/*
 * Carries calls to the gateway as request frames pushed into the outgoing channel, either
 * returning once the frame is queued or waiting for its reply. A waiting call registers a reply
 * slot under a fresh id, queues the frame, then suspends until the slot yields a value, a time-out
 * or a drop. Failures of a call leave as CommandError, and once the slot is registered each of
 * these failure paths also removes the pending entry.
 */
#include "gateway/connection/rpc.h"

#include <algorithm>

#include "core/command.h"
#include "gateway/connection/frames.h"
#include "gateway/log.h"

namespace gateway::connection {
namespace {

// Longer waits are not meaningful and would overflow the clock.
constexpr std::uint64_t kMaxTimeoutSecs = 365ull * 24 * 3600;

}  // namespace

core::Task<std::optional<std::string>> send_request(OutgoingSender sender, std::string method,
                                                    core::Json params) {
  std::string id = new_request_id();
  std::string frame = request_text(id, method, params);
  // An empty result means the channel is full and `frame` is untouched, so it can still be moved
  // into the waiting send below.
  auto sent = sender.try_send(frame);
  if (!sent) sent = co_await sender.send(std::move(frame));
  if (!*sent) co_return std::nullopt;
  co_return id;
}

core::Task<core::Json> gateway_rpc(std::shared_ptr<GatewayClient> client, std::string method, core::Json params) {
  auto sender = client->outgoing_sender();
  if (!sender) throw core::CommandError("not connected");
  const auto id = co_await send_request(std::move(*sender), std::move(method), std::move(params));
  if (!id) throw core::CommandError(kChannelClosed);
  co_return core::Json{{"id", *id}, {"sent", true}};
}

core::Task<core::Json> gateway_rpc_wait(std::shared_ptr<GatewayClient> client, std::string method, core::Json params,
                                        std::uint64_t timeout_secs) {
  auto sender = client->outgoing_sender();
  if (!sender) throw core::CommandError("Gateway not connected");

  const std::string id = new_request_id();
  auto [reply_sender, reply] = make_reply_slot();
  client->add_pending(id, std::move(reply_sender));  // before sending: the answer may be quick

  std::string frame = request_text(id, method, params);
  auto sent = sender->try_send(frame);  // no suspension while the channel has room
  if (!sent) sent = co_await sender->send(std::move(frame));
  if (!*sent) {
    client->remove_pending(id);
    throw core::CommandError(std::string("Send failed: ") + kChannelClosed);
  }
  // The channel ends for its receiver only when the last sender copy is gone, so holding ours
  // through the wait would keep it open.
  sender.reset();
  const auto logger = log();
  logger->info("gateway_rpc_wait: sent req id={} method={}", id, method);

  // The cap applies to the wait alone; the time-out message below still quotes the requested
  // seconds.
  const auto limit = std::chrono::seconds(std::min(timeout_secs, kMaxTimeoutSecs));
  Reply r = co_await reply.receive_for(limit);
  switch (r.status) {
    case ReplyStatus::Value:
      logger->info("gateway_rpc_wait: got response for id={}", id);
      co_return std::move(r.value);
    case ReplyStatus::TimedOut:
      client->remove_pending(id);
      throw core::CommandError("RPC timeout after " + std::to_string(timeout_secs) + "s");
    case ReplyStatus::Dropped:
      break;
  }
  // Reached only when the sending end of the slot went away without a value.
  client->remove_pending(id);
  throw core::CommandError("RPC channel closed");
}

std::string disconnect_gateway(GatewayClient& client) {
  client.disconnect();
  return "disconnected";
}

std::string get_connection_state(const GatewayClient& client) { return state_name(client.state()); }

core::Json get_gateway_diag(const GatewayClient& client) {
  return core::Json{{"state", state_name(client.state())}, {"lastError", nullptr}};
}

}  // namespace gateway::connection
