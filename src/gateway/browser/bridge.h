#pragma once
// The package's bridge: a long-running Node process that the package's "doctor" action brings up
// and that records itself in <data dir>/chrome-bridge/bridge.json ({pid, version}).
// ensure_tidaro_chrome_bridge keeps one bridge of the installed version running: a current one is
// left alone, one of another version is ended, and "doctor" is started when none runs.
//
// Before a pid from bridge.json is signalled (or trusted as a running bridge) its command line
// must name a script of the installed package: a pid reused by another program is neither.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/json.h"
#include "core/runtime.h"

namespace gateway::browser {

struct BridgeInfo {
  std::uint32_t pid = 0;
  std::optional<std::string> version;
};

// <data dir>/chrome-bridge/bridge.json
std::filesystem::path bridge_file();

// The file's "pid" (a non-negative JSON integer, low 32 bits) and text "version"; nothing when
// the file is missing, unreadable, not JSON or without such a pid. Never fails.
std::optional<BridgeInfo> read_bridge_info(const std::filesystem::path& path);

// Whether a command line (argv; relative paths taken against `cwd`) runs a script that lies inside
// `package_dir`.
bool cmdline_runs_package(const std::vector<std::string>& args, const std::filesystem::path& cwd,
                          const std::filesystem::path& package_dir);

// The process is alive, ours, not this process, and its command line runs the package.
bool is_package_bridge(std::uint32_t pid, const std::filesystem::path& package_dir);

// Runs `kill -TERM <pid>` and ignores how it went. Blocking.
void stop_bridge_process(std::uint32_t pid);

// The answer object; throws core::CommandError("找不到内置 node") without the runtime's Node.
core::Task<core::Json> ensure_tidaro_chrome_bridge();

}  // namespace gateway::browser
