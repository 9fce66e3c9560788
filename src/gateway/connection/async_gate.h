#pragma once
// An asynchronous lock: one holder at a time, later callers suspend (not block a thread) until
// it is their turn, first come first served. Used to serialise connect calls.
#include <deque>
#include <memory>
#include <mutex>

#include "core/runtime.h"
#include "gateway/connection/stored_handler.h"

namespace gateway::connection {

class AsyncGate {
 public:
  class Hold {
   public:
    Hold() = default;
    explicit Hold(AsyncGate* gate) : gate_(gate) {}
    Hold(Hold&& o) noexcept : gate_(std::exchange(o.gate_, nullptr)) {}
    Hold& operator=(Hold&&) = delete;
    ~Hold() {
      if (gate_) gate_->release();
    }

   private:
    AsyncGate* gate_ = nullptr;
  };

  // Resumes once the gate is this caller's; the gate opens again when the Hold is gone.
  core::Task<Hold> enter();

 private:
  void start_enter(detail::StoredHandler<> done);
  void release();

  std::mutex m_;
  bool held_ = false;
  std::deque<detail::StoredHandler<>> waiting_;
};

}  // namespace gateway::connection
