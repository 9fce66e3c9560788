#include "shell/window_commands.h"

#include "appconfig/identity.h"
#include "gateway/connection/reply_slot.h"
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

core::Task<core::Json> release_page_memory(core::Invocation inv) {
  auto* app = host::app_of(inv);
  if (!app) co_return false;
  auto [sender, receiver] = gateway::connection::make_reply_slot();
  core::on_main([app, answer = std::make_shared<gateway::connection::ReplySender>(std::move(sender))] {
    auto* window = app->window(appconfig::kMainWindow);
    if (!window) return answer->send(false);
    window->release_page_memory([answer](bool released) { answer->send(released); });
  });
  // A collection of a few hundred megabytes takes well under a second; the bound keeps a web
  // process that never answers from holding the page's call.
  const auto reply = co_await receiver.receive_for(std::chrono::seconds(10));
  const bool released = reply.status == gateway::connection::ReplyStatus::Value && reply.value == true;
  log()->info("release_page_memory: {}", released ? "collected" : "not collected");
  co_return released;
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
