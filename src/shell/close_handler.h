#pragma once
// Closing a window hides it to the tray: the window, its web view and the page stay alive.
#include "host/app.h"

namespace shell {

void on_window_event(host::Window& window, host::WindowEvent& event);

}  // namespace shell
