/*
 * Sets up three asynchronous loggers that share their sinks and one background writer, and hands
 * out the shell's logger through log(). Until init_logging() has run, log() returns a synchronous
 * stdout logger at info level. That fallback is never registered, so later calls find the real
 * logger.
 */
#include "lib/logging.h"

#include <spdlog/async.h>
#include <spdlog/async_logger.h>
#include <spdlog/sinks/stdout_sinks.h>

#include <mutex>

#include "lib/log.h"
#include "lib/log_format.h"

namespace shell {
namespace {

std::shared_ptr<spdlog::logger> make_logger(const std::string& target, const LoggingSetup& setup,
                                            const std::shared_ptr<spdlog::details::thread_pool>& writer) {
  // When the queue is full the oldest message is overwritten, so the logging thread does not
  // block.
  auto logger = std::make_shared<spdlog::async_logger>(target, setup.sinks.begin(), setup.sinks.end(), writer,
                                                       spdlog::async_overflow_policy::overrun_oldest);
  logger->set_level(setup.filter.level_for(target));
  // register_logger() throws on a name already in use; dropping it first lets init_logging() run
  // again.
  spdlog::drop(target);
  spdlog::register_logger(logger);
  return logger;
}

}  // namespace

std::shared_ptr<spdlog::logger> log() {
  if (auto l = spdlog::get(kShellTarget)) return l;
  static auto fallback = [] {
    auto l = std::make_shared<spdlog::logger>(kShellTarget, std::make_shared<spdlog::sinks::stdout_sink_mt>());
    l->set_formatter(make_line_formatter(colour_enabled(std::getenv("NO_COLOR"))));
    l->set_level(spdlog::level::info);
    return l;
  }();
  return fallback;
}

void init_logging(const LoggingSetup& setup) {
  // One background writer for the life of the process (it drains its queue at exit).
  static std::mutex mutex;
  static std::shared_ptr<spdlog::details::thread_pool> writer;
  std::shared_ptr<spdlog::logger> shell_logger;
  {
    std::lock_guard lock(mutex);
    // Async loggers hold the pool only weakly, so this static pointer keeps it alive. It queues up
    // to 8192 messages for one thread.
    if (!writer) writer = std::make_shared<spdlog::details::thread_pool>(8192, 1);
    for (const auto& sink : setup.sinks) sink->set_formatter(make_line_formatter(setup.colour));
    shell_logger = make_logger(kShellTarget, setup, writer);
    spdlog::set_default_logger(shell_logger);
    make_logger(kGatewayTarget, setup, writer);
    make_logger(kHostTarget, setup, writer);
  }
  // Rejected directives can be reported only now that the logger exists.
  for (const auto& reason : setup.filter.rejected)
    shell_logger->warn("init_logging: ignoring {} directive: {}", kLogFilterEnv, reason);
}

}  // namespace shell
