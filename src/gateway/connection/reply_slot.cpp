#include "gateway/connection/reply_slot.h"

#include <boost/asio/async_result.hpp>
#include <boost/asio/use_awaitable.hpp>

#include <mutex>
#include <optional>

#include "gateway/connection/deadline_queue.h"
#include "gateway/connection/stored_handler.h"

namespace gateway::connection {
namespace detail {

// Now plus `timeout`, held at the clock's end instead of overflowing.
static std::chrono::steady_clock::time_point deadline_after(std::chrono::steady_clock::duration timeout) {
  const auto now = std::chrono::steady_clock::now();
  if (timeout > std::chrono::steady_clock::time_point::max() - now) return std::chrono::steady_clock::time_point::max();
  return now + timeout;
}

// The receiver's handler is kept here until the first outcome: the value, the sender dropped, or
// its deadline in the shared deadline queue. The lock covers the outcome and the handler, so a
// value that comes from another thread can never slip in between the check and the wait.
class ReplyState : public std::enable_shared_from_this<ReplyState> {
 public:
  void set(core::Json v) { finish(ReplyStatus::Value, std::move(v)); }
  void drop() { finish(ReplyStatus::Dropped, nullptr); }

  // Completes `handler` with the first outcome, at the latest when `timeout` has passed.
  template <typename Handler>
  void wait(std::chrono::steady_clock::duration timeout, Handler&& handler) {
    std::unique_lock lock(m_);
    if (outcome_) {
      lock.unlock();
      StoredHandler<>(std::forward<Handler>(handler)).complete();
      return;
    }
    waiter_ = StoredHandler<>(std::forward<Handler>(handler));
    deadline_ = DeadlineQueue::shared().add(deadline_after(timeout), [weak = weak_from_this()] {
      if (auto self = weak.lock()) self->finish(ReplyStatus::TimedOut, nullptr);
    });
  }

  // After the wait: the outcome and the value.
  Reply take() {
    std::lock_guard lock(m_);
    Reply r;
    r.status = outcome_.value_or(ReplyStatus::TimedOut);
    r.value = std::move(value_);
    return r;
  }

 private:
  // The first outcome wins; later ones are ignored.
  void finish(ReplyStatus status, core::Json v) {
    std::unique_lock lock(m_);
    if (outcome_) return;
    outcome_ = status;
    value_ = std::move(v);
    auto waiter = std::move(waiter_);
    auto deadline = std::exchange(deadline_, std::nullopt);
    lock.unlock();
    if (deadline && status != ReplyStatus::TimedOut) DeadlineQueue::shared().remove(*deadline);
    // A value comes from the frame reader, which holds no lock here: the caller goes on at once
    // when it waits on the reader's thread. A drop may come from under the pending-call table's
    // lock, and the time-out from the deadline queue: those wake-ups are posted.
    if (status == ReplyStatus::Value)
      waiter.resume();
    else
      waiter.complete();
  }

  std::mutex m_;
  std::optional<ReplyStatus> outcome_;
  core::Json value_;
  StoredHandler<> waiter_;
  std::optional<DeadlineQueue::Key> deadline_;
};

// Completes when the slot has its outcome or `timeout` has passed. A plain function on purpose:
// GCC 12 destroys a capturing lambda that is a temporary of a co_await expression twice.
template <typename Token>
auto async_wait_outcome(ReplyState& state, std::chrono::steady_clock::duration timeout, Token&& token) {
  return boost::asio::async_initiate<Token, void()>(
      [&state, timeout](auto handler) { state.wait(timeout, std::move(handler)); }, token);
}

}  // namespace detail

ReplySender& ReplySender::operator=(ReplySender&& other) noexcept {
  if (this != &other) {
    if (state_) state_->drop();
    state_ = std::move(other.state_);
  }
  return *this;
}

ReplySender::~ReplySender() {
  if (state_) state_->drop();
}

void ReplySender::send(core::Json value) {
  if (auto s = std::move(state_)) s->set(std::move(value));
}

core::Task<Reply> ReplyReceiver::receive_for(std::chrono::steady_clock::duration timeout) {
  auto state = state_;
  co_await detail::async_wait_outcome(*state, timeout, boost::asio::use_awaitable);
  co_return state->take();
}

std::pair<ReplySender, ReplyReceiver> make_reply_slot() {
  auto state = std::make_shared<detail::ReplyState>();
  return {ReplySender(state), ReplyReceiver(state)};
}

}  // namespace gateway::connection
