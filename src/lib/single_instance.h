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

// The pids listed by `pgrep` output: one per line, decoded as UTF-8 (bad bytes replaced) and
// trimmed; a line counts when it is a decimal number that fits 32 bits unsigned (one leading "+"
// allowed). Other lines and `own_pid` are skipped.
std::vector<std::uint32_t> parse_pgrep_output(std::string_view output, std::uint32_t own_pid);

// The real user id from the text of /proc/<pid>/status ("Uid:\t<real>\t<effective>...").
std::optional<uid_t> parse_status_uid(std::string_view status);

// Whether /proc/<pid>/status (under `proc_root`) names `uid` as the process's real user.
bool process_owned_by(std::uint32_t pid, uid_t uid, const std::filesystem::path& proc_root);

// Runs `pgrep -x tidaro`, sends TERM with `kill <pid>` to each other instance of our own user,
// then calls `kill_legacy_gateway_processes` (when given). Never fails.
void ensure_single_instance(const std::function<void()>& kill_legacy_gateway_processes,
                            const std::filesystem::path& proc_root = "/proc");

}  // namespace shell
