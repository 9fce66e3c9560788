#pragma once
// Bodies of the commands that close the window and quit the application.
#include <functional>

#include "core/command.h"

namespace shell {

// close_window: asks window "main" to close, which the close handler turns into hiding it.
core::Task<core::Json> close_window(core::Invocation inv);

// release_page_memory: asks window "main"'s web process to collect the page's script heap (the
// page calls it once a busy spell has gone quiet). Answers true when the page's extension did,
// false when there is no window, no extension or no answer within a few seconds.
core::Task<core::Json> release_page_memory(core::Invocation inv);

// quit_app: stops the gateway with `stop_gateway` (when given), then exits with status 0.
core::AsyncBody quit_app(std::function<void()> stop_gateway);

}  // namespace shell
