// The shared deadline queue: one timer for every pending call's time-out.
#include <gtest/gtest.h>

#include <boost/asio/io_context.hpp>

#include <chrono>
#include <string>
#include <vector>

#include "gateway/connection/deadline_queue.h"

namespace gc = gateway::connection;
using namespace std::chrono_literals;

TEST(DeadlineQueue, ExpiresInDeadlineOrderAndSkipsRemovedEntries) {
  boost::asio::io_context io;
  gc::DeadlineQueue queue(io);
  std::vector<std::string> fired;
  const auto now = gc::DeadlineQueue::Clock::now();
  // Added latest first, so each new entry comes sooner than the armed one and re-arms the timer.
  queue.add(now + 60ms, [&] { fired.push_back("60"); });
  const auto removed = queue.add(now + 40ms, [&] { fired.push_back("40 (removed)"); });
  queue.add(now + 20ms, [&] { fired.push_back("20"); });
  queue.add(now + 20ms, [&] { fired.push_back("20 again"); });  // same deadline: both fire
  queue.remove(removed);
  queue.remove(removed);  // twice is harmless
  EXPECT_EQ(queue.size(), 3u);

  io.run();  // returns once the last wait has ended and nothing is armed

  EXPECT_EQ(fired, (std::vector<std::string>{"20", "20 again", "60"}));
  EXPECT_EQ(queue.size(), 0u);
  EXPECT_GE(gc::DeadlineQueue::Clock::now(), now + 60ms);
}

TEST(DeadlineQueue, EntryAddedWhileExpiringStillFires) {
  boost::asio::io_context io;
  gc::DeadlineQueue queue(io);
  int fired = 0;
  queue.add(gc::DeadlineQueue::Clock::now() + 5ms, [&] {
    ++fired;
    queue.add(gc::DeadlineQueue::Clock::now() + 5ms, [&] { ++fired; });  // from inside an expiry
  });
  io.run();
  EXPECT_EQ(fired, 2);
}

TEST(DeadlineQueue, RemovedEntryNeverFiresEvenWhenItWasTheArmedOne) {
  boost::asio::io_context io;
  gc::DeadlineQueue queue(io);
  bool fired = false;
  const auto key = queue.add(gc::DeadlineQueue::Clock::now() + 5ms, [&] { fired = true; });
  queue.remove(key);
  io.run();  // the timer still wakes once and finds nothing due
  EXPECT_FALSE(fired);
}
