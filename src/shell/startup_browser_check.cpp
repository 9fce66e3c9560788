#include "shell/startup_browser_check.h"

#include "shell/log.h"

namespace shell {

void start_browser_check_task(std::function<core::Task<void>()> check) {
  if (!check) return;
  core::Runtime::get().spawn([check = std::move(check)]() -> core::Task<void> {
    auto run = check;  // the coroutine frame keeps its own copy
    try {
      co_await run();
    } catch (const std::exception& e) {
      log()->warn("启动时 ensure 桥失败（不致命）: {}", e.what());
    }
  });
}

}  // namespace shell
