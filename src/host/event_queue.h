#pragma once
// Events on their way to the pages. Any thread queues; the main loop takes what has gathered and
// hands it to each page in one call, in the order queued. Only the event that finds the queue
// empty asks the main loop for a delivery, so a run of events (a gateway reply's frames, a busy
// spell of them) costs one call into each page instead of one call per event, and none waits for
// more to come.
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "core/json.h"

namespace host {

struct QueuedEvent {
  std::string name;
  core::Json payload;
};

class EventQueue {
 public:
  // True when the queue was empty: the caller asks the main loop for a delivery.
  bool push(std::string name, core::Json payload) {
    std::lock_guard lock(mutex_);
    items_.push_back({std::move(name), std::move(payload)});
    return items_.size() == 1;
  }

  // Everything queued so far, oldest first; the queue is empty afterwards.
  std::vector<QueuedEvent> take() {
    std::lock_guard lock(mutex_);
    return std::exchange(items_, {});
  }

 private:
  std::mutex mutex_;
  std::vector<QueuedEvent> items_;
};

}  // namespace host
