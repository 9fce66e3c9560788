#pragma once
// The newest instance wins: at start-up every other process named "tidaro" of our own user gets
// TERM, then leftover gateway processes are cleaned up.
#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

namespace shell {

// The real user id from the text of /proc/<pid>/status ("Uid:\t<real>\t<effective>...").
std::optional<uid_t> parse_status_uid(std::string_view status);

// Whether /proc/<pid>/status (under `proc_root`) names `uid` as the process's real user.
bool process_owned_by(std::uint32_t pid, uid_t uid, const std::filesystem::path& proc_root);

// Finds the processes named "tidaro" under `proc_root` (as `pgrep -x tidaro` would, but read in
// this process: no child is started before the window exists), sends TERM with `kill <pid>` to
// each other instance of our own user, then calls `kill_legacy_gateway_processes` (when given).
// Never fails.
void ensure_single_instance(const std::function<void()>& kill_legacy_gateway_processes,
                            const std::filesystem::path& proc_root = "/proc");

}  // namespace shell
