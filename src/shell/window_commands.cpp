#include "shell/window_commands.h"

#include "appconfig/identity.h"
#include "host/app.h"
#include "shell/log.h"

namespace shell {

core::Task<core::Json> close_window(core::Invocation inv) {
  log()->info("close_window command called");
  if (auto* app = host::app_of(inv)) {
    core::on_main([app] {
      if (auto* window = app->window(appconfig::kMainWindow)) window->request_close();
    });
  }
  co_return nullptr;
}

core::AsyncBody quit_app(std::function<void()> stop_gateway) {
  return [stop_gateway = std::move(stop_gateway)](core::Invocation inv) -> core::Task<core::Json> {
    auto stop = stop_gateway;  // the coroutine frame keeps its own copy
    log()->info("quit_app: 真正退出（bundled gateway 子进程会被一起终止）");
    if (stop) {
      auto work = [stop] { stop(); };  // named: see core::blocking
      co_await core::blocking(std::move(work));
    }
    if (inv.app) inv.app->exit(0);
    co_return nullptr;
  };
}

}  // namespace shell
