#pragma once
// Bodies of the commands that close the window and quit the application.
#include <functional>

#include "host/command.h"

namespace shell {

// close_window: asks window "main" to close, which the close handler turns into hiding it.
host::Task<host::Json> close_window(host::Invocation inv);

// quit_app: stops the gateway with `stop_gateway` (when given), then exits with status 0.
host::AsyncBody quit_app(std::function<void()> stop_gateway);

}  // namespace shell
