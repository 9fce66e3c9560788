#pragma once
// Who the application is, how its page meets the framework and how its one window looks.
#include <string_view>

#include "host/context.h"

namespace appconfig {

// The label of the application's one window, the only one whose page may call commands.
inline constexpr std::string_view kMainWindow = "main";

host::Identity identity();

// The page is served on tidaro://localhost/, posts its calls to the channel "tidaro" and finds the
// bridge at window.__TIDARO__; only window "main" may call commands.
host::PageBinding page_binding();

// Window "main": frameless, 1120 x 600, placed by the window manager.
host::WindowOptions main_window();

}  // namespace appconfig
