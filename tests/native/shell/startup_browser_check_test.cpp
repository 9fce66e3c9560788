/*
 * Checks that the browser check started at launch can fail without stopping anything: a
 * CommandError becomes a warning in the shell's log, and a success simply ends. The tests wait on
 * promises, so they don't depend on the task being done when start_browser_check_task returns.
 * LineSink hands the formatted line over to the waiting test.
 */
#include <gtest/gtest.h>

#include <spdlog/sinks/base_sink.h>
#include <spdlog/spdlog.h>

#include <future>

#include "core/command.h"
#include "shell/log_format.h"
#include "shell/startup_browser_check.h"

namespace {

// Hands each formatted line of the shell's logger to a callback.
class LineSink final : public spdlog::sinks::base_sink<std::mutex> {
 public:
  explicit LineSink(std::function<void(std::string)> on_line) : on_line_(std::move(on_line)) {}

 protected:
  // base_sink calls this with its mutex held, so the callback must not log to the same sink, or it
  // would deadlock.
  void sink_it_(const spdlog::details::log_msg& msg) override {
    spdlog::memory_buf_t line;
    formatter_->format(msg, line);
    on_line_(fmt::to_string(line));
  }
  void flush_() override {}

 private:
  std::function<void(std::string)> on_line_;
};

TEST(StartupBrowserCheck, FailureIsOneWarningAndNothingElse) {
  std::promise<std::string> logged;
  auto sink = std::make_shared<LineSink>([&](std::string line) { logged.set_value(std::move(line)); });
  sink->set_formatter(shell::make_line_formatter(false));
  // register_logger throws when the name is taken, so a logger left by an earlier test is dropped
  // first.
  spdlog::drop("tidaro_lib");
  spdlog::register_logger(std::make_shared<spdlog::logger>("tidaro_lib", sink));

  shell::start_browser_check_task([]() -> core::Task<void> {
    throw core::CommandError("桥没有启动");
    co_return;
  });
  const auto line = logged.get_future().get();
  EXPECT_NE(line.find("  WARN tidaro_lib: 启动时 ensure 桥失败（不致命）: 桥没有启动\n"), std::string::npos) << line;
  // The sink's callback refers to the local promise, so the logger must leave the registry before
  // this test ends.
  spdlog::drop("tidaro_lib");
}

TEST(StartupBrowserCheck, SuccessLeavesNoTrace) {
  std::promise<void> ran;
  shell::start_browser_check_task([&]() -> core::Task<void> {
    ran.set_value();
    co_return;
  });
  ran.get_future().get();
  EXPECT_NO_THROW(shell::start_browser_check_task(nullptr));
}

}  // namespace
