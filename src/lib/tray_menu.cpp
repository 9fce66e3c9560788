/*
 * Builds the tray icon's options, reacts to its menu and clicks, and supplies the setup hook that
 * ties them to the application. The hook needs a default window icon, tries to build the tray, and
 * then starts the bridge check. A desktop without a tray costs only a warning, and the bridge
 * check still starts.
 */
#include "lib/tray_menu.h"

#include <stdexcept>

#include "lib/log.h"
#include "lib/startup_bridge.h"

namespace shell {
namespace {

// Each step gets its own call, so an exception in one does not keep the next from running.
template <typename Fn>
void attempt(Fn fn) {
  try {
    fn();
  } catch (...) {
    // The window may be gone or the loop closing; the next step is still tried.
  }
}

}  // namespace

void bring_main_back(host::AppHandle& app) {
  auto* window = app.window("main");
  if (!window) return;
  attempt([&] { window->show(); });
  attempt([&] { window->unminimize(); });
  attempt([&] { window->set_focus(); });
}

void on_tray_menu(host::AppHandle& app, const std::string& id) {
  if (id == "show") {
    bring_main_back(app);
  } else if (id == "quit") {
    log()->info("托盘菜单: 退出被点击，真正退出进程");
    app.exit(0);
  }
}

void on_tray_event(host::AppHandle& app, const host::TrayEvent& event) {
  // Only the release counts, so the press and release of one click do not both bring the window
  // back.
  if (event.kind == host::TrayEventKind::Click && event.button == host::MouseButton::Left &&
      event.state == host::ButtonState::Released)
    bring_main_back(app);
}

host::TrayOptions tray_options(host::Icon icon) {
  host::TrayOptions options;
  options.id = "main-tray";
  options.icon = std::move(icon);
  options.tooltip = "汐朵";
  // The ids must equal those on_tray_menu() compares with; an unknown id does nothing there.
  options.menu = {{"show", "显示主窗口", true}, {"quit", "退出", true}};
  // Leaves the left click to on_tray_event().
  options.menu_on_left_click = false;
  options.on_menu = on_tray_menu;
  options.on_event = on_tray_event;
  return options;
}

host::SetupHook make_setup_hook(TrayBuilder build, std::function<core::Task<void>()> bridge_check,
                                std::shared_ptr<TrayPresence> presence) {
  return [build = std::move(build), bridge_check = std::move(bridge_check),
          presence = std::move(presence)](host::AppHandle& app) {
    const auto& icon = app.context().default_window_icon;
    // Thrown outside the try block, so a missing icon reaches the hook's caller and the bridge
    // check is not started.
    if (!icon) throw std::runtime_error("the application context has no default_window_icon for the tray");

    try {
      // The tray stays registered with the application for the life of the process.
      app.keep_alive(std::shared_ptr<host::Tray>(build(app, tray_options(*icon))));
      // Set only after the tray has been built and stored; on TrayUnavailable the flag keeps its
      // value.
      if (presence) presence->built = true;
    } catch (const host::TrayUnavailable& e) {
      log()->warn("setup: no tray on this desktop, going on without it: {}", e.what());
    }

    start_startup_bridge_task(bridge_check);
  };
}

}  // namespace shell
