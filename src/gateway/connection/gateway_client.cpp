#include "gateway/connection/gateway_client.h"

#include <mutex>

namespace gateway::connection {

GatewayClient::GatewayClient(ConnectionParams params) : params_(std::move(params)) {}

ConnectionState GatewayClient::state() const {
  std::shared_lock lock(state_lock_);
  return state_;
}

void GatewayClient::set_state(ConnectionState s) {
  std::unique_lock lock(state_lock_);
  state_ = s;
}

ConnectionParams GatewayClient::params() const {
  std::shared_lock lock(params_lock_);
  return params_;
}

void GatewayClient::set_params(ConnectionParams c) {
  std::unique_lock lock(params_lock_);
  params_ = std::move(c);
}

std::optional<CommandSender> GatewayClient::command_sender() const {
  std::shared_lock lock(command_lock_);
  return command_sender_;
}

std::optional<OutgoingSender> GatewayClient::outgoing_sender() const {
  std::shared_lock lock(outgoing_lock_);
  return outgoing_sender_;
}

void GatewayClient::set_outgoing_sender(std::optional<OutgoingSender> sender) {
  {
    std::unique_lock lock(outgoing_lock_);
    outgoing_sender_.swap(sender);
  }
  // `sender` now holds the previous one and is dropped here, outside the lock.
}

void GatewayClient::add_pending(const std::string& id, ReplySender reply) {
  std::unique_lock lock(pending_lock_);
  pending_.insert_or_assign(id, std::move(reply));
}

void GatewayClient::remove_pending(const std::string& id) {
  std::unique_lock lock(pending_lock_);
  pending_.erase(id);
}

bool GatewayClient::is_pending(const std::string& id) const {
  std::shared_lock lock(pending_lock_);
  return pending_.count(id) != 0;
}

std::optional<ReplySender> GatewayClient::take_pending(const std::string& id) {
  std::unique_lock lock(pending_lock_);
  auto it = pending_.find(id);
  if (it == pending_.end()) return std::nullopt;
  std::optional<ReplySender> reply(std::move(it->second));
  pending_.erase(it);
  return reply;
}

void GatewayClient::disconnect() {
  std::optional<CommandSender> old_command;
  std::optional<OutgoingSender> old_outgoing;
  {
    std::unique_lock command(command_lock_);
    std::unique_lock outgoing(outgoing_lock_);
    std::unique_lock state(state_lock_);
    old_command.swap(command_sender_);
    old_outgoing.swap(outgoing_sender_);
    state_ = ConnectionState::Disconnected;
  }  // released in reverse order
}

std::shared_ptr<GatewayClient> make_gateway_client(const std::function<std::string()>& read_token) {
  ConnectionParams params;
  if (read_token) params.token = read_token();
  return std::make_shared<GatewayClient>(std::move(params));
}

}  // namespace gateway::connection
