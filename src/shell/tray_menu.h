#pragma once
// The tray icon "main-tray" with its menu ("显示主窗口", "退出") and click handling, built by the
// setup hook. Without an indicator library on the desktop there is simply no tray.
#include <functional>
#include <memory>
#include <string>

#include "host/app.h"
#include "host/tray.h"
#include "host/tray_host.h"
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

// Whether the tray is shown: it was built, and a tray host on the desktop shows it. The close
// handler asks this (main loop).
struct TrayPresence {
  bool built = false;
  std::function<bool()> host_present = host::tray_host_present;
  bool shown() const { return built && host_present && host_present(); }
};

// The setup hook: builds the tray with `build` (kept for the life of the process; `presence`, when
// given, learns that it was built) and starts the start-up browser check. Throws when the context
// has no default window icon or building fails.
host::SetupHook make_setup_hook(TrayBuilder build, std::function<core::Task<void>()> browser_check,
                                std::shared_ptr<TrayPresence> presence = nullptr);

}  // namespace shell
