#pragma once
// Bodies of the commands that close the window and quit the application.
#include <functional>

#include "core/command.h"

namespace shell {

// close_window: asks window "main" to close, which the close handler turns into hiding it.
core::Task<core::Json> close_window(core::Invocation inv);

// quit_app: stops the gateway with `stop_gateway` (when given), then exits with status 0.
core::AsyncBody quit_app(std::function<void()> stop_gateway);

}  // namespace shell
