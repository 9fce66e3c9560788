#pragma once
// The start-up browser check: runs the check of the browser-control bridge (the same work as the
// command ensure_tidaro_chrome_bridge) once on the runtime, without anyone waiting for it; a
// failure is one WARN line and nothing else. Not to be confused with the page's command bridge.
#include <functional>

#include "core/runtime.h"

namespace shell {

// Starts the task; nothing happens while no check is wired in.
void start_browser_check_task(std::function<core::Task<void>()> check);

}  // namespace shell
