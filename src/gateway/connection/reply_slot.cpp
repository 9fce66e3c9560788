#include "gateway/connection/reply_slot.h"

#include <boost/asio/async_result.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>

#include <mutex>
#include <optional>

#include "gateway/connection/stored_handler.h"

namespace gateway::connection {
namespace detail {

class ReplyState {
 public:
  void set(host::Json v) { finish(ReplyStatus::Value, std::move(v)); }
  void drop() { finish(ReplyStatus::Dropped, nullptr); }
  void expire() { finish(ReplyStatus::TimedOut, nullptr); }

  void wait(StoredHandler<> done) {
    std::unique_lock lock(m_);
    if (outcome_) {
      lock.unlock();
      done.complete();
      return;
    }
    waiter_ = std::move(done);
  }

  Reply take() {
    std::lock_guard lock(m_);
    Reply r;
    r.status = outcome_.value_or(ReplyStatus::Dropped);
    r.value = std::move(value_);
    return r;
  }

 private:
  // The first outcome wins; later ones are ignored.
  void finish(ReplyStatus status, host::Json v) {
    std::unique_lock lock(m_);
    if (outcome_) return;
    outcome_ = status;
    value_ = std::move(v);
    auto waiter = std::move(waiter_);
    lock.unlock();
    waiter.complete();
  }

  std::mutex m_;
  std::optional<ReplyStatus> outcome_;
  host::Json value_;
  StoredHandler<> waiter_;
};

// Completes once the slot has its outcome. A plain function on purpose: GCC 12 destroys a
// capturing lambda that is a temporary of a co_await expression twice.
template <typename Token>
auto async_wait_outcome(std::shared_ptr<ReplyState> state, Token&& token) {
  return boost::asio::async_initiate<Token, void()>(
      [state](auto handler) { state->wait(StoredHandler<>(std::move(handler))); }, token);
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
  timer.async_wait([state](boost::system::error_code ec) {
    if (!ec) state->expire();
  });
  co_await detail::async_wait_outcome(state, boost::asio::use_awaitable);
  timer.cancel();
  co_return state->take();
}

std::pair<ReplySender, ReplyReceiver> make_reply_slot() {
  auto state = std::make_shared<detail::ReplyState>();
  return {ReplySender(state), ReplyReceiver(state)};
}

}  // namespace gateway::connection
