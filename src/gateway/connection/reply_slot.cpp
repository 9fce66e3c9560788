#include "gateway/connection/reply_slot.h"

#include <boost/asio/async_result.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/redirect_error.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>

#include <mutex>
#include <optional>

namespace gateway::connection {
namespace detail {

// The receiver waits on its time-out timer alone: an outcome that arrives first cancels that
// timer, which wakes the receiver once. The lock covers the outcome and the timer's wait and
// cancel, so a value that comes from another thread can never slip in between the check and
// the wait.
class ReplyState {
 public:
  void set(host::Json v) { finish(ReplyStatus::Value, std::move(v)); }
  void drop() { finish(ReplyStatus::Dropped, nullptr); }

  // Starts `timer`'s wait with `handler`, or completes at once when the outcome is already here.
  template <typename Handler>
  void wait(boost::asio::steady_timer& timer, Handler&& handler) {
    std::unique_lock lock(m_);
    if (outcome_) {
      lock.unlock();
      auto ex = boost::asio::get_associated_executor(handler, timer.get_executor());
      boost::asio::post(ex,
                        [h = std::forward<Handler>(handler)]() mutable { h(boost::system::error_code()); });
      return;
    }
    timer_ = &timer;
    timer.async_wait(std::forward<Handler>(handler));
  }

  // After the wait: forgets the timer; a wait that ended without an outcome is the time-out.
  Reply take() {
    std::lock_guard lock(m_);
    timer_ = nullptr;
    if (!outcome_) outcome_ = ReplyStatus::TimedOut;
    Reply r;
    r.status = *outcome_;
    r.value = std::move(value_);
    return r;
  }

  // The receiver's timer is going away (also when its task is destroyed without resuming).
  void forget_timer() {
    std::lock_guard lock(m_);
    timer_ = nullptr;
  }

 private:
  // The first outcome wins; later ones are ignored.
  void finish(ReplyStatus status, host::Json v) {
    std::lock_guard lock(m_);
    if (outcome_) return;
    outcome_ = status;
    value_ = std::move(v);
    if (timer_) timer_->cancel();  // posts the receiver's wake-up; never runs it here
  }

  std::mutex m_;
  std::optional<ReplyStatus> outcome_;
  host::Json value_;
  boost::asio::steady_timer* timer_ = nullptr;
};

// Completes when the slot has its outcome or `timer` expires. A plain function on purpose: GCC 12
// destroys a capturing lambda that is a temporary of a co_await expression twice.
template <typename Token>
auto async_wait_outcome(ReplyState& state, boost::asio::steady_timer& timer, Token&& token) {
  return boost::asio::async_initiate<Token, void(boost::system::error_code)>(
      [&state, &timer](auto handler) { state.wait(timer, std::move(handler)); }, token);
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

void ReplySender::send(host::Json value) {
  if (auto s = std::move(state_)) s->set(std::move(value));
}

host::Task<Reply> ReplyReceiver::receive_for(std::chrono::steady_clock::duration timeout) {
  auto state = state_;
  boost::asio::steady_timer timer(co_await boost::asio::this_coro::executor, timeout);
  struct Forget {
    detail::ReplyState& state;
    ~Forget() { state.forget_timer(); }
  } forget{*state};              // declared after the timer, so it lets go of it first
  boost::system::error_code ec;  // cancelled by an outcome, or expired: take() tells
  co_await detail::async_wait_outcome(*state, timer,
                                      boost::asio::redirect_error(boost::asio::use_awaitable, ec));
  co_return state->take();
}

std::pair<ReplySender, ReplyReceiver> make_reply_slot() {
  auto state = std::make_shared<detail::ReplyState>();
  return {ReplySender(state), ReplyReceiver(state)};
}

}  // namespace gateway::connection
