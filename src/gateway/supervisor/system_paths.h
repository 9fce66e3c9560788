#pragma once
// Fixed places of the system that the supervisor consults. Tests point them into a temporary
// tree; the application keeps the defaults.
#include <filesystem>
#include <vector>

namespace gateway {

struct SystemPaths {
  // The running executable; empty means the link /proc/self/exe.
  std::filesystem::path self_exe;
  // Well-known install locations of the openclaw command line, tried in order.
  std::vector<std::filesystem::path> fixed_openclaw_paths = {
      "/home/linuxbrew/.linuxbrew/bin/openclaw",
      "/opt/homebrew/bin/openclaw",
      "/usr/local/bin/openclaw",
      "/usr/bin/openclaw",
      "/usr/lib/node_modules/.bin/openclaw",
  };
  // System-wide unit files of the legacy gateway service.
  std::vector<std::filesystem::path> system_unit_files = {
      "/etc/systemd/system/openclaw.service",
      "/lib/systemd/system/openclaw.service",
  };
};

SystemPaths system_paths();
void set_system_paths(SystemPaths paths);

}  // namespace gateway
