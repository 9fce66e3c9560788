/*
 * Ends the user's other running instances before this one goes on starting. ensure_single_instance
 * takes the candidates by name from the process table, drops its own pid, and checks the owner of
 * each through process_owned_by and parse_status_uid. The gateway clean-up runs last, after the
 * loop over the old instances.
 */
#include "shell/single_instance.h"

#include <unistd.h>

#include <chrono>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>

#include "gateway/supervisor/child_process.h"
#include "gateway/supervisor/proc_scan.h"
#include "shell/log.h"

namespace shell {
namespace {

constexpr auto kChildTimeout = std::chrono::seconds(5);

}  // namespace

std::optional<uid_t> parse_status_uid(std::string_view status) {
  std::istringstream in{std::string(status)};
  std::string line;
  while (std::getline(in, line)) {
    if (!line.starts_with("Uid:")) continue;
    // Reads the first number only: "Uid:\t1000\t0\t0\t0" gives the real id 1000.
    std::istringstream fields(line.substr(4));
    unsigned long long real = 0;
    // The wide type lets a number too large for uid_t be rejected instead of being cut down to
    // some other user's id.
    if (fields >> real && real <= std::numeric_limits<uid_t>::max()) return static_cast<uid_t>(real);
    return std::nullopt;
  }
  return std::nullopt;
}

bool process_owned_by(std::uint32_t pid, uid_t uid, const std::filesystem::path& proc_root) {
  std::ifstream in(proc_root / std::to_string(pid) / "status");
  // A process that has ended since the scan has no status file and counts as not owned, so it is
  // left alone.
  if (!in) return false;
  std::stringstream text;
  text << in.rdbuf();
  const auto owner = parse_status_uid(text.str());
  return owner && *owner == uid;
}

void ensure_single_instance(const std::function<void()>& kill_legacy_gateway_processes,
                            const std::filesystem::path& proc_root) {
  const auto own_pid = static_cast<std::uint32_t>(::getpid());
  const gateway::RunOptions options{kChildTimeout, {}, {}};
  const uid_t me = ::getuid();
  for (const pid_t found : gateway::pids_named("tidaro", proc_root)) {
    const auto pid = static_cast<std::uint32_t>(found);
    // The scan can find this process too, which must not end itself.
    if (pid == own_pid) continue;
    // Only our own user's processes are ours to end (pid 0 would be our whole process group).
    if (pid == 0 || !process_owned_by(pid, me, proc_root)) {
      log()->info("ensure_single_instance: pid {} belongs to another user, left alone", pid);
      continue;
    }
    gateway::run_command({"kill", std::to_string(pid)}, options);
    log()->info("ensure_single_instance: killed old tidaro pid {}", pid);
  }
  if (kill_legacy_gateway_processes) {
    // A failed clean-up must not stop the start-up, so a standard exception becomes a warning.
    try {
      kill_legacy_gateway_processes();
    } catch (const std::exception& e) {
      log()->warn("ensure_single_instance: legacy gateway clean-up failed: {}", e.what());
    }
  }
}

}  // namespace shell
