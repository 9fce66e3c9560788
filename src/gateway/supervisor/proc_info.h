#pragma once
// What /proc tells about a process, and the checks our process control relies on before it
// signals anything.
#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace gateway {

// A decimal process id in 1..UINT32_MAX, or nothing.
std::optional<pid_t> parse_pid(std::string_view text);

// true when /proc/<pid>/stat exists and its state is neither zombie ("Z") nor dead ("X").
bool process_is_alive(unsigned pid);

// The arguments of /proc/<pid>/cmdline (empty when unreadable).
std::vector<std::string> process_cmdline(pid_t pid);

// The process belongs to our own user.
bool process_is_ours(pid_t pid);

// The command line is a gateway: an entry script "…/openclaw.mjs" followed by "gateway", or a
// program named "openclaw-gateway".
bool cmdline_is_gateway(const std::vector<std::string>& args);

// /proc/<pid>/exe, canonical, lies inside the (canonical) runtime directory.
bool is_runtime_gateway(pid_t pid, const std::filesystem::path& runtime_dir);

// A pid we may signal: not ourselves, alive and of our own user.
bool may_signal(pid_t pid);

}  // namespace gateway
