#pragma once
// Closing a window hides it to the tray: the window, its web view and the page stay alive, and the
// tray brings the window back. Where no tray is shown (no indicator service on the desktop) a
// hidden window could not come back: closing minimises it instead, and the log says why.
#include <functional>

#include "host/app.h"

namespace shell {

void on_window_event(host::Window& window, host::WindowEvent& event, bool tray_shown);

// The handler for the builder: asks `tray_shown` at each close request (a tray host may come or go
// while the application runs).
host::WindowEventHandler make_close_handler(std::function<bool()> tray_shown);

}  // namespace shell
