#pragma once
// Finding processes the way pgrep finds them, by reading /proc in this process. Start-up looks
// for other instances and leftover gateways on the main thread before the window exists; running
// pgrep there would cost a fork and exec per look-up.
#include <sys/types.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace gateway {

// The pids listed under `proc_root`, ascending.
std::vector<pid_t> list_pids(const std::filesystem::path& proc_root = "/proc");

// Pids whose name (/proc/<pid>/comm) is exactly `name`, as `pgrep -x <name>` lists them.
std::vector<pid_t> pids_named(std::string_view name, const std::filesystem::path& proc_root = "/proc");

// Pids whose command line (/proc/<pid>/cmdline, arguments joined by spaces) matches the extended
// regular expression `pattern`, as `pgrep -f <pattern>` lists them; a process without a command
// line (a kernel thread) is matched by its name. An invalid pattern matches nothing.
std::vector<pid_t> pids_matching(const std::string& pattern,
                                 const std::filesystem::path& proc_root = "/proc");

}  // namespace gateway
