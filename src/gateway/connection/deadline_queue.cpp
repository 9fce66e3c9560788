#include "gateway/connection/deadline_queue.h"

#include <vector>

#include "core/runtime.h"

namespace gateway::connection {

DeadlineQueue& DeadlineQueue::shared() {
  static auto* queue = new DeadlineQueue(core::Runtime::get().io());  // lives as long as the runtime
  return *queue;
}

DeadlineQueue::Key DeadlineQueue::add(Clock::time_point when, std::function<void()> on_expiry) {
  std::lock_guard lock(m_);
  Key key{when, next_sequence_++};
  entries_.emplace(key, std::move(on_expiry));
  if (!armed_ || when < *armed_) arm(when);
  return key;
}

void DeadlineQueue::remove(const Key& key) {
  std::lock_guard lock(m_);
  entries_.erase(key);  // the timer stays armed: a wake-up that finds nothing due costs less
}

std::size_t DeadlineQueue::size() const {
  std::lock_guard lock(m_);
  return entries_.size();
}

void DeadlineQueue::arm(Clock::time_point when) {
  armed_ = when;
  const auto generation = ++generation_;
  timer_.expires_at(when);  // ends the previous wait, whose handler then sees it is stale
  timer_.async_wait([this, generation](const boost::system::error_code&) { on_timer(generation); });
}

void DeadlineQueue::on_timer(std::uint64_t generation) {
  std::vector<std::function<void()>> due;
  {
    std::lock_guard lock(m_);
    if (generation != generation_) return;
    armed_.reset();
    const auto now = Clock::now();
    auto it = entries_.begin();
    for (; it != entries_.end() && it->first.first <= now; ++it) due.push_back(std::move(it->second));
    entries_.erase(entries_.begin(), it);
    if (!entries_.empty()) arm(entries_.begin()->first.first);
  }
  for (auto& f : due) f();
}

}  // namespace gateway::connection
