/*
 * Keeps what calls and connection tasks share: state and connection number, parameters, sender
 * slots and the table of calls awaiting a reply. Getters return copies made under a shared lock,
 * so a caller can go on using a sender after its slot was emptied. begin_connection and disconnect
 * advance the number that set_state_if_current compares, which turns a late task away. Running
 * tasks are counted apart from this, in a block the tokens share with the client.
 */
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
  // An id already in the table gets the new sender in place of the earlier one.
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
  // Lookup, move and erase happen under one exclusive lock, so of two callers with the same id one
  // gets the sender and the other nullopt.
  std::optional<ReplySender> reply(std::move(it->second));
  pending_.erase(it);
  return reply;
}

void GatewayClient::disconnect() {
  // Declared outside the block so that the old senders are destroyed after the three locks are
  // released.
  std::optional<CommandSender> old_command;
  std::optional<OutgoingSender> old_outgoing;
  {
    // The other methods hold one of these locks at a time, so no cycle can form; code that nests
    // them must keep this order.
    std::unique_lock command(command_lock_);
    std::unique_lock outgoing(outgoing_lock_);
    std::unique_lock state(state_lock_);
    old_command.swap(command_sender_);
    old_outgoing.swap(outgoing_sender_);
    state_ = ConnectionState::Disconnected;
    // A task numbered 4 that reports after this step to 5 gets false and cannot overwrite
    // Disconnected.
    ++connection_;
  }  // released in reverse order
}

std::uint64_t GatewayClient::begin_connection(ConnectionState s) {
  std::unique_lock lock(state_lock_);
  state_ = s;
  return ++connection_;
}

bool GatewayClient::set_state_if_current(std::uint64_t connection, ConnectionState s) {
  std::unique_lock lock(state_lock_);
  if (connection != connection_) return false;
  state_ = s;
  return true;
}

std::shared_ptr<void> GatewayClient::task_token() {
  // The deleter keeps its own reference to the counter, so a token may outlive the client.
  auto tasks = tasks_;
  {
    std::lock_guard lock(tasks->m);
    ++tasks->running;
  }
  // A shared_ptr runs its deleter even for a null pointer, once, when the last copy goes; copies
  // of a token therefore count as one task.
  return std::shared_ptr<void>(nullptr, [tasks](void*) {
    std::lock_guard lock(tasks->m);
    if (--tasks->running == 0) tasks->ended.notify_all();
  });
}

bool GatewayClient::wait_tasks_ended(std::chrono::steady_clock::duration limit) const {
  std::unique_lock lock(tasks_->m);
  return tasks_->ended.wait_for(lock, limit, [&] { return tasks_->running == 0; });
}

std::shared_ptr<GatewayClient> make_gateway_client(const std::function<std::string()>& read_token) {
  ConnectionParams params;
  if (read_token) params.token = read_token();
  return std::make_shared<GatewayClient>(std::move(params));
}

}  // namespace gateway::connection
