#pragma once
// The browser-control commands' bodies for the command table, and the start-up bridge check the
// shell's setup hook runs once in the background.
#include "core/command.h"

namespace gateway::browser {

core::Task<core::Json> cmd_install_tidaro_chrome(core::Invocation inv);
core::Task<core::Json> cmd_register_tidaro_chrome_mcp(core::Invocation inv);
core::Task<core::Json> cmd_ensure_tidaro_chrome_bridge(core::Invocation inv);

// The same work as ensure_tidaro_chrome_bridge; throws with the error text when it fails.
core::Task<void> startup_browser_check();

}  // namespace gateway::browser
