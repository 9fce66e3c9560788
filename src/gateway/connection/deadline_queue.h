#pragma once
// Many deadlines on one timer. Every pending gateway call has a time-out, and nearly every call is
// answered long before it: a timer of its own per call costs a system call to arm (and the task
// thread a wake-up to cancel) on every round trip. Here the timer stays armed at the earliest
// deadline, and a new deadline touches it only when it comes sooner than that; calls made one
// after another with the same time-out never re-arm it.
#include <boost/asio/io_context.hpp>
#include <boost/asio/steady_timer.hpp>

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <utility>

namespace gateway::connection {

class DeadlineQueue {
 public:
  using Clock = std::chrono::steady_clock;
  // Identifies one entry; the sequence number tells apart entries with the same deadline.
  using Key = std::pair<Clock::time_point, std::uint64_t>;

  explicit DeadlineQueue(boost::asio::io_context& io) : timer_(io) {}
  DeadlineQueue(const DeadlineQueue&) = delete;
  DeadlineQueue& operator=(const DeadlineQueue&) = delete;

  // The queue of the runtime's task thread, which runs every expiry.
  static DeadlineQueue& shared();

  // `on_expiry` runs once on the timer's thread, without the queue's lock held, when `when` has
  // passed and the entry was not removed before. Any thread.
  Key add(Clock::time_point when, std::function<void()> on_expiry);

  // Forgets the entry; nothing happens when it has already expired. Any thread.
  void remove(const Key& key);

  std::size_t size() const;

 private:
  void arm(Clock::time_point when);  // with m_ held
  void on_timer(std::uint64_t generation);

  mutable std::mutex m_;
  std::map<Key, std::function<void()>> entries_;
  boost::asio::steady_timer timer_;
  std::optional<Clock::time_point> armed_;  // the pending wait's expiry
  std::uint64_t generation_ = 0;            // of the pending wait; an older one that ends is stale
  std::uint64_t next_sequence_ = 0;
};

}  // namespace gateway::connection
