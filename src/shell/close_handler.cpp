/*
 * Turns a close request into hiding or minimising and vetoes the close itself; other window events
 * pass through untouched.
 */
#include "shell/close_handler.h"

#include "shell/log.h"

namespace shell {

void on_window_event(host::Window& window, host::WindowEvent& event, bool tray_shown) {
  if (event.kind != host::WindowEventKind::CloseRequested) return;
  try {
    if (tray_shown) {
      log()->info("on_window_event: CloseRequested 拦截，隐藏到托盘（label={}）", window.label());
      window.hide();
    } else {
      log()->info("on_window_event: CloseRequested 拦截，桌面没有显示托盘图标的服务，隐藏后将无法找回，改为最小化（label={}）",
                  window.label());
      window.minimize();
    }
  } catch (...) {
    // Already gone or the loop is closing: nothing to hide.
  }
  // Reached after a caught exception too, so a failed hide or minimise still vetoes the close.
  event.prevent_close = true;
}

host::WindowEventHandler make_close_handler(std::function<bool()> tray_shown) {
  return [tray_shown = std::move(tray_shown)](host::Window& window, host::WindowEvent& event) {
    // The tray is asked only for close requests; an empty function counts as no tray, so the
    // window is minimised.
    on_window_event(window, event, event.kind == host::WindowEventKind::CloseRequested && tray_shown && tray_shown());
  };
}

}  // namespace shell
