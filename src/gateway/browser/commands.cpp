/*
 * Adapts the browser-control functions to awaitable commands. Blocking work goes through
 * core::blocking, while the bridge check is a task already and is awaited directly; exceptions
 * from either reach the awaiting caller.
 */
#include "gateway/browser/commands.h"

#include "gateway/browser/bridge.h"
#include "gateway/browser/chrome_package.h"
#include "gateway/browser/mcp_registration.h"

namespace gateway::browser {

core::Task<core::Json> cmd_install_tidaro_chrome(core::Invocation) {
  // `force` is accepted and changes nothing: every call installs afresh.
  co_return co_await core::blocking(install_tidaro_chrome);
}

core::Task<core::Json> cmd_register_tidaro_chrome_mcp(core::Invocation inv) {
  // The flag is read up front and captured by value, so the closure holds no reference to the
  // invocation. A missing probe counts as false.
  auto run = [probe = inv.args.opt_bool("probe").value_or(false)] {
    return register_tidaro_chrome_mcp(probe);
  };
  co_return co_await core::blocking(std::move(run));
}

core::Task<core::Json> cmd_ensure_tidaro_chrome_bridge(core::Invocation) {
  co_return co_await ensure_tidaro_chrome_bridge();
}

core::Task<void> startup_browser_check() { co_await ensure_tidaro_chrome_bridge(); }

}  // namespace gateway::browser
