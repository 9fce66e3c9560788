#include "shell/close_handler.h"

#include "shell/log.h"

namespace shell {

void on_window_event(host::Window& window, host::WindowEvent& event) {
  if (event.kind != host::WindowEventKind::CloseRequested) return;
  log()->info("on_window_event: CloseRequested 拦截，隐藏到托盘（label={}）", window.label());
  try {
    window.hide();
  } catch (...) {
    // Already gone or the loop is closing: nothing to hide.
  }
  event.prevent_close = true;
}

}  // namespace shell
