#include "lib/startup_bridge.h"

#include "lib/log.h"

namespace shell {

void start_startup_bridge_task(std::function<host::Task<void>()> check) {
  if (!check) return;
  host::Runtime::get().spawn([check = std::move(check)]() -> host::Task<void> {
    auto run = check;  // the coroutine frame keeps its own copy
    try {
      co_await run();
    } catch (const std::exception& e) {
      log()->warn("启动时 ensure 桥失败（不致命）: {}", e.what());
    }
  });
}

}  // namespace shell
