/*
 * Implements a first-come lock for coroutines by parking completion handlers in a queue. The mutex
 * guards held_ and waiting_ only briefly; the Hold that enter returns calls release when
 * destroyed.
 */
#include "gateway/connection/async_gate.h"

#include <boost/asio/async_result.hpp>
#include <boost/asio/use_awaitable.hpp>

namespace gateway::connection {

core::Task<AsyncGate::Hold> AsyncGate::enter() {
  co_await boost::asio::async_initiate<decltype(boost::asio::use_awaitable), void()>(
      [this](auto handler) { start_enter(detail::StoredHandler<>(std::move(handler))); },
      boost::asio::use_awaitable);
  co_return Hold(this);
}

void AsyncGate::start_enter(detail::StoredHandler<> done) {
  std::unique_lock lock(m_);
  if (held_) {
    waiting_.push_back(std::move(done));
    return;
  }
  held_ = true;
  // Unlocked before completing, so a resumed caller can use the gate again without deadlocking on
  // the mutex.
  lock.unlock();
  done.complete();
}

void AsyncGate::release() {
  std::unique_lock lock(m_);
  if (waiting_.empty()) {
    held_ = false;
    return;
  }
  // held_ stays true during the handover, so a newcomer can't slip in.
  auto next = std::move(waiting_.front());  // the gate passes straight to the next caller
  waiting_.pop_front();
  lock.unlock();
  next.complete();
}

}  // namespace gateway::connection
