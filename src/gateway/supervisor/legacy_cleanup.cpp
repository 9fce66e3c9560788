/*
 * Removes older openclaw installations in two independent parts, the global npm package and the
 * systemd units. Neither reports anything to its caller, and finding nothing to remove is normal,
 * since both run on each gateway start.
 */
#include "gateway/supervisor/legacy_cleanup.h"

#include <filesystem>

#include "core/home_dir.h"
#include "core/text.h"
#include "gateway/log.h"
#include "gateway/supervisor/child_process.h"
#include "gateway/supervisor/paths.h"
#include "gateway/supervisor/system_paths.h"

namespace gateway {
namespace {
void remove_unit_file(const fs::path& unit) {
  std::error_code ec;
  if (!fs::exists(unit, ec)) return;
  fs::remove(unit, ec);  // normally fails only for a system unit we may not delete
  log()->info("cleanup_legacy_gateway: removed {}", unit.string());
}
}  // namespace

void cleanup_legacy_gateway() {
  const auto root_run = run_command({"npm", "root", "-g"}, {.timeout = limits::npm});
  if (!root_run) return;
  const std::string root(core::trim(core::utf8_lossy(root_run->out)));
  // An empty root would make the path below the relative "openclaw", and the removal would then
  // act on the current directory.
  if (root.empty() || root == "undefined") return;
  const fs::path installed = fs::path(root) / "openclaw";
  std::error_code ec;
  if (!fs::exists(installed, ec)) return;
  // The result is ignored; whether the directory is still there decides about the removal by hand.
  run_command({"npm", "uninstall", "-g", "openclaw"}, {.timeout = limits::npm});
  if (fs::exists(installed, ec)) fs::remove_all(installed, ec);  // does not follow links
  log()->info("cleanup_legacy_gateway: removed npm global openclaw ({})", installed.string());
}

void cleanup_legacy_gateway_linux() {
  for (const char* unit : {"openclaw", "openclaw-gateway"}) {
    // Disabling alone would leave a running unit running, so it is stopped as well.
    run_command({"systemctl", "--user", "stop", unit});
    run_command({"systemctl", "--user", "disable", unit});
  }
  for (const auto& unit : system_paths().system_unit_files) remove_unit_file(unit);
  if (auto home = core::home_dir()) remove_unit_file(*home / ".config/systemd/user/openclaw.service");
}

}  // namespace gateway
