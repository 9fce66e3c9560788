#pragma once
// One-shot reply channel of a pending gateway call: the pending-call table keeps the sending
// end, the caller waits on the receiving end with a time-out. Exactly one outcome per call: the
// value, the time-out, or the sending end dropped without a value.
#include <chrono>
#include <memory>

#include "core/json.h"
#include "core/runtime.h"

namespace gateway::connection {

namespace detail {
class ReplyState;
}

enum class ReplyStatus { Value, TimedOut, Dropped };

struct Reply {
  ReplyStatus status = ReplyStatus::Dropped;
  core::Json value;  // with ReplyStatus::Value
};

class ReplySender {
 public:
  ReplySender(ReplySender&&) noexcept = default;
  ReplySender& operator=(ReplySender&&) noexcept;
  ~ReplySender();
  // Never blocks; a value for a receiver that stopped waiting is discarded.
  void send(core::Json value);

 private:
  friend std::pair<ReplySender, class ReplyReceiver> make_reply_slot();
  explicit ReplySender(std::shared_ptr<detail::ReplyState> s) : state_(std::move(s)) {}
  std::shared_ptr<detail::ReplyState> state_;
};

class ReplyReceiver {
 public:
  // Waits at most `timeout` for the value.
  core::Task<Reply> receive_for(std::chrono::steady_clock::duration timeout);

 private:
  friend std::pair<ReplySender, ReplyReceiver> make_reply_slot();
  explicit ReplyReceiver(std::shared_ptr<detail::ReplyState> s) : state_(std::move(s)) {}
  std::shared_ptr<detail::ReplyState> state_;
};

std::pair<ReplySender, ReplyReceiver> make_reply_slot();

}  // namespace gateway::connection
