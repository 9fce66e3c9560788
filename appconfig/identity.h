#pragma once
// Who the application is and how its one window looks.
#include "host/context.h"

namespace appconfig {

host::Identity identity();

// Window "main": frameless, 1120 x 600, placed by the window manager.
host::WindowConfig main_window();

}  // namespace appconfig
