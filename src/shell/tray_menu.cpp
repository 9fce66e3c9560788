/*
 * Builds the tray during setup and carries out its menu choices. The hook takes the icon from the
 * application context, passes tray_options to the builder and records success in the shared
 * TrayPresence. Later clicks arrive in on_tray_menu with the id of the chosen entry. A desktop
 * without a tray does not stop the start-up.
 */
#include "shell/tray_menu.h"

#include <stdexcept>

#include "appconfig/identity.h"
#include "shell/log.h"
#include "shell/startup_browser_check.h"

namespace shell {
namespace {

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
  auto* window = app.window(appconfig::kMainWindow);
  if (!window) return;
  // Each step has its own attempt, so a throwing show still leaves unminimize and set_focus to be
  // tried.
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

host::TrayOptions tray_options(host::Icon icon) {
  host::TrayOptions options;
  options.id = "main-tray";
  options.icon = std::move(icon);
  options.tooltip = "汐朵";
  // The ids "show" and "quit" must match the comparisons in on_tray_menu, which ignores others.
  options.menu = {{"show", "显示主窗口", true}, {"quit", "退出", true}};
  options.on_menu = on_tray_menu;
  return options;
}

host::SetupHook make_setup_hook(TrayBuilder build, std::function<core::Task<void>()> browser_check,
                                std::shared_ptr<TrayPresence> presence) {
  return [build = std::move(build), browser_check = std::move(browser_check),
          presence = std::move(presence)](host::AppHandle& app) {
    const auto& icon = app.context().default_window_icon;
    if (!icon) throw std::runtime_error("the application context has no default_window_icon for the tray");

    try {
      // The tray stays registered with the application for the life of the process.
      app.keep_alive(std::shared_ptr<host::Tray>(build(app, tray_options(*icon))));
      // Set only after build has returned, so shown() stays false when there is no tray to bring
      // the window back from.
      if (presence) presence->built = true;
    } catch (const host::TrayUnavailable& e) {
      log()->warn("setup: no tray on this desktop, going on without it: {}", e.what());
    }

    start_browser_check_task(browser_check);
  };
}

}  // namespace shell
