#pragma once
// The one shared client of the local gateway, for the life of the process. It owns no socket:
// the connection task does, and the client reaches it only through the outgoing sender. Each
// field sits behind its own reader/writer lock, held for one read, swap, insertion or removal,
// never across a wait; only disconnect() holds several (command slot, outgoing slot, state).
//
// Every connection made and every disconnect take the next connection number; a connection's
// task may change the state and emit only while its number is still the current one, so an old
// connection that ends late never touches a newer one. Each running task holds a task token;
// wait_tasks_ended() lets whoever owns the client wait until no task is left to emit anything.
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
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

  // Empties both sender slots, sets Disconnected and takes a new connection number, holding the
  // three locks together.
  void disconnect();

  // Takes the next connection number and sets `s` together; answers the number.
  std::uint64_t begin_connection(ConnectionState s);
  // Sets `s` only while `connection` is the current number; answers whether it did.
  bool set_state_if_current(std::uint64_t connection, ConnectionState s);

  // A token a connection task holds for as long as it runs.
  std::shared_ptr<void> task_token();
  // Waits until no task token is held; false when `limit` passed first.
  bool wait_tasks_ended(std::chrono::steady_clock::duration limit) const;

  // Serialises connect calls: a second waits for the first.
  AsyncGate& connect_gate() { return connect_gate_; }

 private:
  mutable std::shared_mutex state_lock_;
  ConnectionState state_ = ConnectionState::Disconnected;
  std::uint64_t connection_ = 0;  // behind state_lock_

  mutable std::shared_mutex params_lock_;
  ConnectionParams params_;

  mutable std::shared_mutex command_lock_;
  std::optional<CommandSender> command_sender_;

  mutable std::shared_mutex outgoing_lock_;
  std::optional<OutgoingSender> outgoing_sender_;

  mutable std::shared_mutex pending_lock_;
  std::unordered_map<std::string, ReplySender> pending_;

  AsyncGate connect_gate_;

  struct Tasks {
    std::mutex m;
    std::condition_variable ended;
    unsigned running = 0;
  };
  std::shared_ptr<Tasks> tasks_ = std::make_shared<Tasks>();
};

// The client as the shell creates it: default connection parameters whose token is read_token()'s
// answer at creation.
std::shared_ptr<GatewayClient> make_gateway_client(const std::function<std::string()>& read_token);

}  // namespace gateway::connection
