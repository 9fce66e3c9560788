#include "shell/logging.h"

#include <spdlog/async.h>
#include <spdlog/async_logger.h>
#include <spdlog/sinks/base_sink.h>
#include <spdlog/sinks/stdout_sinks.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <mutex>

#include "shell/log.h"
#include "shell/log_format.h"

namespace shell {
namespace {

std::shared_ptr<spdlog::logger> make_logger(const std::string& target, const LoggingSetup& setup,
                                            const std::shared_ptr<spdlog::details::thread_pool>& writer) {
  std::vector<spdlog::sink_ptr> sinks;
  for (const auto& s : setup.sinks) sinks.push_back(s.sink);
  auto logger = std::make_shared<spdlog::async_logger>(target, sinks.begin(), sinks.end(), writer,
                                                       spdlog::async_overflow_policy::overrun_oldest);
  logger->set_level(setup.filter.level_for(target));
  spdlog::drop(target);
  spdlog::register_logger(logger);
  return logger;
}

}  // namespace

std::shared_ptr<spdlog::logger> log() {
  if (auto l = spdlog::get(kShellTarget)) return l;
  static auto fallback = [] {
    auto l = std::make_shared<spdlog::logger>(kShellTarget, std::make_shared<spdlog::sinks::stdout_sink_mt>());
    l->set_formatter(make_line_formatter(colour_enabled(std::getenv("NO_COLOR"), ::isatty(STDOUT_FILENO) == 1)));
    l->set_level(spdlog::level::info);
    return l;
  }();
  return fallback;
}

namespace {
// One background writer for the life of the process; end_process drains it.
std::mutex writer_mutex;
std::shared_ptr<spdlog::details::thread_pool> writer;
}  // namespace

// A sink that only tells when a flush reaches it: queued behind every earlier line of the
// writer, its flush means those lines are written.
class DrainMarker final : public spdlog::sinks::base_sink<std::mutex> {
 public:
  std::future<void> drained() { return done_.get_future(); }

 protected:
  void sink_it_(const spdlog::details::log_msg&) override {}
  void flush_() override {
    if (!signalled_) {
      signalled_ = true;
      done_.set_value();
    }
  }

 private:
  std::promise<void> done_;
  bool signalled_ = false;
};

void end_process(int status) {
  spdlog::apply_all([](const std::shared_ptr<spdlog::logger>& l) { l->flush(); });
  std::shared_ptr<spdlog::details::thread_pool> pool;
  {
    std::lock_guard lock(writer_mutex);
    pool = writer;
  }
  if (pool) {
    auto marker = std::make_shared<DrainMarker>();
    auto drained = marker->drained();
    auto logger = std::make_shared<spdlog::async_logger>("end_process", marker, pool,
                                                         spdlog::async_overflow_policy::block);
    logger->flush();
    // Bounded only for a queue so busy that the marker itself was overrun.
    drained.wait_for(std::chrono::seconds(2));
  }
  // The writer stays: tasks that still log queue their lines, and nothing is torn down under them.
  std::fflush(nullptr);
  std::_Exit(status);
}

void init_logging(const LoggingSetup& setup) {
  std::shared_ptr<spdlog::logger> shell_logger;
  {
    std::lock_guard lock(writer_mutex);
    if (!writer) writer = std::make_shared<spdlog::details::thread_pool>(8192, 1);
    for (const auto& s : setup.sinks) s.sink->set_formatter(make_line_formatter(s.colour));
    shell_logger = make_logger(kShellTarget, setup, writer);
    spdlog::set_default_logger(shell_logger);
    make_logger(kGatewayTarget, setup, writer);
    make_logger(kHostTarget, setup, writer);
  }
  for (const auto& reason : setup.filter.rejected)
    shell_logger->warn("init_logging: ignoring {} directive: {}", kLogFilterEnv, reason);
}

}  // namespace shell
