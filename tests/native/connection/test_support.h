#pragma once
// Running tasks on the shared runtime from a test, and recording the events the page would get.
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/use_future.hpp>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <optional>
#include <vector>

#include "core/command.h"
#include "core/json.h"
#include "core/runtime.h"
#include "gateway/connection/emitter.h"

namespace connection_test {

// The task's value, or the text of the core::CommandError it failed with.
template <typename T>
struct Result {
  std::optional<T> value;
  std::string error;
};

template <typename T>
Result<T> run(std::function<core::Task<T>()> make) {
  auto fut = boost::asio::co_spawn(core::Runtime::get().io(), std::move(make), boost::asio::use_future);
  try {
    return {fut.get(), {}};
  } catch (const core::CommandError& e) {
    return {std::nullopt, e.what()};
  }
}

template <typename T>
std::string error_of(const Result<T>& r) {
  return r.value ? std::string("<no error>") : r.error;
}

struct Event {
  std::string name;
  core::Json payload;
};

// Thread-safe record of emitted events.
class EventLog {
 public:
  gateway::connection::Emitter emitter() {
    return [this](const std::string& name, const core::Json& payload) {
      std::lock_guard lock(m_);
      events_.push_back({name, payload});
      cv_.notify_all();
    };
  }
  std::vector<Event> all() const {
    std::lock_guard lock(m_);
    return events_;
  }
  std::vector<Event> named(const std::string& name) const {
    std::vector<Event> out;
    for (auto& e : all())
      if (e.name == name) out.push_back(e);
    return out;
  }
  // Waits until `pred` holds for the events so far (a safety limit, not a measurement).
  bool wait_until(const std::function<bool(const std::vector<Event>&)>& pred,
                  std::chrono::seconds limit = std::chrono::seconds(30)) {
    std::unique_lock lock(m_);
    return cv_.wait_for(lock, limit, [&] { return pred(events_); });
  }
  bool wait_for_event(const std::string& name) {
    return wait_until([&](const std::vector<Event>& ev) {
      for (auto& e : ev)
        if (e.name == name) return true;
      return false;
    });
  }

 private:
  mutable std::mutex m_;
  std::condition_variable cv_;
  std::vector<Event> events_;
};

// Polls `cond` until it holds (a safety limit, not a measurement).
inline bool eventually(const std::function<bool()>& cond, std::chrono::seconds limit = std::chrono::seconds(30)) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (!cond()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

}  // namespace connection_test
