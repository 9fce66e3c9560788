#pragma once
// The one shared client of the local gateway, for the life of the process. It owns no socket:
// the connection task does, and the client reaches it only through the outgoing sender. Each
// field sits behind its own reader/writer lock, held for one read, swap, insertion or removal,
// never across a wait; only disconnect() holds several (command slot, outgoing slot, state).
#include <functional>
#include <memory>
#include <optional>
#include <shared_mutex>
#include <string>
#include <unordered_map>

#include "core/json.h"
#include "gateway/connection/async_gate.h"
#include "gateway/connection/connection_params.h"
#include "gateway/connection/connection_state.h"
#include "gateway/connection/outgoing_channel.h"
#include "gateway/connection/reply_slot.h"

namespace gateway::connection {

// A message for a second channel to the connection task. Nothing creates that channel, so the
// slot that would hold its sender stays empty.
struct GatewayCommand {
  std::string channel;
  std::string content;
};
// Answers false when the channel is closed.
using CommandSender = std::function<bool(GatewayCommand)>;

class GatewayClient {
 public:
  explicit GatewayClient(ConnectionParams params = {});
  GatewayClient(const GatewayClient&) = delete;
  GatewayClient& operator=(const GatewayClient&) = delete;

  ConnectionState state() const;
  void set_state(ConnectionState s);

  ConnectionParams params() const;
  void set_params(ConnectionParams c);

  std::optional<CommandSender> command_sender() const;

  // A copy of the outgoing sender; empty means "not connected".
  std::optional<OutgoingSender> outgoing_sender() const;
  // Replaces the sender; the previous one is dropped outside the lock.
  void set_outgoing_sender(std::optional<OutgoingSender> sender);

  // Pending-call table.
  void add_pending(const std::string& id, ReplySender reply);
  void remove_pending(const std::string& id);
  bool is_pending(const std::string& id) const;
  // Removes the entry of `id` and hands it over; nothing when nobody waits for that id.
  std::optional<ReplySender> take_pending(const std::string& id);

  // Empties both sender slots and sets Disconnected, holding the three locks together.
  void disconnect();

  // Serialises connect calls: a second waits for the first.
  AsyncGate& connect_gate() { return connect_gate_; }

 private:
  mutable std::shared_mutex state_lock_;
  ConnectionState state_ = ConnectionState::Disconnected;

  mutable std::shared_mutex params_lock_;
  ConnectionParams params_;

  mutable std::shared_mutex command_lock_;
  std::optional<CommandSender> command_sender_;

  mutable std::shared_mutex outgoing_lock_;
  std::optional<OutgoingSender> outgoing_sender_;

  mutable std::shared_mutex pending_lock_;
  std::unordered_map<std::string, ReplySender> pending_;

  AsyncGate connect_gate_;
};

// The client as the shell creates it: default connection parameters whose token is read_token()'s
// answer at creation.
std::shared_ptr<GatewayClient> make_gateway_client(const std::function<std::string()>& read_token);

}  // namespace gateway::connection
