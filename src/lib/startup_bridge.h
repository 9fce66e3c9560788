#pragma once
// The start-up bridge task: runs the browser-bridge check once on the runtime, without anyone
// waiting for it; a failure is one WARN line and nothing else.
#include <functional>

#include "core/runtime.h"

namespace shell {

// Starts the task; nothing happens while no check is wired in.
void start_startup_bridge_task(std::function<core::Task<void>()> check);

}  // namespace shell
