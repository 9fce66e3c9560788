#pragma once
// The logging pipeline: every target's logger writes, through one background writer thread,
// to standard output and then to the daily file, with the line layout of log_format.h and the
// level its target gets from the filter. Logging never waits for the disk: when the queue is
// full the oldest queued line gives way.
#include <spdlog/logger.h>

#include <vector>

#include "shell/log_filter.h"

namespace shell {

inline constexpr const char* kShellTarget = "tidaro_lib";
inline constexpr const char* kGatewayTarget = "tidaro_lib::gateway";
inline constexpr const char* kHostTarget = "host";

// One output and whether its lines carry colour sequences (only a terminal should).
struct LogSink {
  spdlog::sink_ptr sink;
  bool colour = false;
};

struct LoggingSetup {
  std::vector<LogSink> sinks;  // in writing order
  LogFilter filter;
};

// Registers the loggers of the shell (also the default logger), of the code behind the commands
// and of the framework, replacing earlier ones of those names, and reports the environment
// directives the filter could not read.
void init_logging(const LoggingSetup& setup);

// Ends the process with `status` once the event loop has ended: writes every queued log line,
// then leaves without running static destructors. Tasks of the asynchronous runtime may still
// run (and log) at that moment; the destructors would pull the logging registry from under them.
[[noreturn]] void end_process(int status);

}  // namespace shell
