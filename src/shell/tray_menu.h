#pragma once
// The tray icon "main-tray" with its menu ("显示主窗口", "退出") and click handling, built by the
// setup hook. Without an indicator library on the desktop there is simply no tray.
#include <functional>
#include <memory>
#include <string>

#include "host/app.h"
#include "host/tray.h"
#include "shell/wiring.h"

namespace shell {

using TrayBuilder = std::function<std::unique_ptr<host::Tray>(host::AppHandle&, host::TrayOptions)>;

// Shows, unminimises and focuses window "main" (each tried even when another fails); nothing
// when there is no such window.
void bring_main_back(host::AppHandle& app);

// "show" brings the window back; "quit" ends the process with status 0; other ids are ignored.
void on_tray_menu(host::AppHandle& app, const std::string& id);

// The tray's options with `icon` as its image.
host::TrayOptions tray_options(host::Icon icon);

// The setup hook: builds the tray with `build` (kept for the life of the process) and starts the
// start-up browser check. Throws when the context has no default window icon or building fails.
host::SetupHook make_setup_hook(TrayBuilder build, std::function<core::Task<void>()> browser_check);

}  // namespace shell
