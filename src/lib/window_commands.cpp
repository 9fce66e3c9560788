/*
 * Carries out the front end's requests to close the main window and to quit. Both commands answer
 * null, and close_window() does so even when there is no application or main window.
 */
#include "lib/window_commands.h"

#include "host/app.h"
#include "lib/log.h"

namespace shell {

host::Task<host::Json> close_window(host::Invocation inv) {
  log()->info("close_window command called");
  if (auto* app = inv.app) {
    host::on_main([app] {
      if (auto* window = app->window("main")) window->request_close();
    });
  }
  co_return nullptr;
}

host::AsyncBody quit_app(std::function<void()> stop_gateway) {
  return [stop_gateway = std::move(stop_gateway)](host::Invocation inv) -> host::Task<host::Json> {
    auto stop = stop_gateway;  // the coroutine frame keeps its own copy
    log()->info("quit_app: 真正退出（bundled gateway 子进程会被一起终止）");
    if (stop) {
      auto work = [stop] { stop(); };  // named: see host::blocking
      // Awaited so that exit() is not called before the gateway stop has returned.
      co_await host::blocking(std::move(work));
    }
    if (inv.app) inv.app->exit(0);
    co_return nullptr;
  };
}

}  // namespace shell
