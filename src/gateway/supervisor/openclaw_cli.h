#pragma once
// Running the openclaw command line the one way every caller does: the program found by
// find_openclaw_binary, its environment from env_with_bin_dir laid over the inherited one, output
// captured, a time-out after which its whole process group is ended. Blocking.
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "gateway/supervisor/child_process.h"

namespace gateway {

namespace limits {
inline constexpr std::chrono::seconds openclaw_query{60};  // agents list, mcp list
}  // namespace limits

core::Result<RunResult> run_openclaw(const std::filesystem::path& program,
                                     const std::vector<std::string>& args,
                                     std::chrono::seconds timeout = limits::openclaw);

}  // namespace gateway
