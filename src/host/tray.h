#pragma once
// Tray icon with a menu, shown through the desktop's indicator service (libayatana-appindicator3,
// else libappindicator3, loaded at run time). Without either library there is no tray.
//
// Indicators report no clicks on the icon itself: any click opens the menu. A middle click
// ("secondary activate", where the indicator host offers it) activates the first menu entry,
// which reaches `on_menu` like a menu selection.
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "host/context.h"

namespace host {

class AppHandle;

struct TrayMenuItem {
  std::string id;
  std::string text;
  bool enabled = true;
};

struct TrayOptions {
  std::string id;
  Icon icon;
  std::string tooltip;
  std::vector<TrayMenuItem> menu;
  std::function<void(AppHandle&, const std::string& item_id)> on_menu;
};

class Tray {
 public:
  virtual ~Tray() = default;
  virtual const std::string& id() const = 0;
};

struct TrayUnavailable : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Builds the tray icon on the main loop. Throws TrayUnavailable when no indicator library can be
// loaded (the caller decides whether that is fatal) and std::runtime_error when building fails.
// The tray lives as long as the returned object; hand it to the app to keep it for the process.
// First removes the icon folders that ended processes left behind (tray_dirs.h) and starts
// following whether a tray host is there to show the icon (tray_host.h).
std::unique_ptr<Tray> build_tray(AppHandle& app, TrayOptions options);

}  // namespace host
