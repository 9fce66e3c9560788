#pragma once
// Running tasks on the shared runtime from a test, and recording the events the page would get.
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/use_future.hpp>
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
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
#include "gateway/connection/gateway_client.h"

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

// Thread-safe record of emitted events. Its emitters share the record, so one that a connection
// task still holds stays valid after the log is gone.
class EventLog {
 public:
  gateway::connection::Emitter emitter() {
    return [r = r_](const std::string& name, const core::Json& payload) {
      std::lock_guard lock(r->m);
      r->events.push_back({name, payload});
      r->cv.notify_all();
    };
  }
  std::vector<Event> all() const {
    std::lock_guard lock(r_->m);
    return r_->events;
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
    std::unique_lock lock(r_->m);
    return r_->cv.wait_for(lock, limit, [&] { return pred(r_->events); });
  }
  bool wait_for_event(const std::string& name) {
    return wait_until([&](const std::vector<Event>& ev) {
      for (auto& e : ev)
        if (e.name == name) return true;
      return false;
    });
  }

 private:
  struct Record {
    std::mutex m;
    std::condition_variable cv;
    std::vector<Event> events;
  };
  std::shared_ptr<Record> r_ = std::make_shared<Record>();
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

// Disconnects and waits until the client's connection tasks have ended (and emit nothing more).
inline void end_connection(gateway::connection::GatewayClient& client) {
  client.disconnect();
  EXPECT_TRUE(client.wait_tasks_ended(std::chrono::seconds(30))) << "a connection task never ended";
}

}  // namespace connection_test
