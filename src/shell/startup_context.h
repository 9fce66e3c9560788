#pragma once
// The application context is built on a start-up thread of its own with an 8 MiB stack, which
// the main thread joins before the event loop starts.
#include <cstddef>
#include <functional>
#include <optional>
#include <string>

#include "core/result.h"
#include "host/context.h"

namespace shell {

inline constexpr std::size_t kStartupStackSize = 8 * 1024 * 1024;

// Why the context could not be had: the thread could not be created, or `fn` threw.
struct StartupFailure {
  bool thread_not_created = false;
  std::string message;
};

// Runs `fn` on a new thread with `stack_size` bytes of stack and waits for it.
core::Result<host::AppContext, StartupFailure> run_on_startup_thread(const std::function<host::AppContext()>& fn,
                                                                     std::size_t stack_size = kStartupStackSize);

// The context for `run`: on a failure writes one line to standard error and ends the process
// (status 101, as for any failure at start-up).
host::AppContext build_context_or_exit(const std::function<host::AppContext()>& generate);

}  // namespace shell
