/*
 * Ends older instances of the program at start-up, then runs the legacy gateway clean-up.
 * ensure_single_instance() takes candidate pids from pgrep, checks the owner of each in the proc
 * file system and only then calls kill. The parsing helpers skip or refuse what they can't read,
 * so doubtful input leads to a process being left alone.
 */
#include "lib/single_instance.h"

#include <glib.h>
#include <unistd.h>

#include <charconv>
#include <chrono>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>

#include "gateway/supervisor/child_process.h"
#include "lib/log.h"

namespace shell {
namespace {

// Passed to each pgrep and kill call separately, not a limit for the whole sequence.
constexpr auto kChildTimeout = std::chrono::seconds(5);

std::string_view trim(std::string_view s) {
  constexpr std::string_view blanks = " \t\r\n\v\f";
  const auto first = s.find_first_not_of(blanks);
  if (first == std::string_view::npos) return {};
  return s.substr(first, s.find_last_not_of(blanks) - first + 1);
}

std::optional<std::uint32_t> parse_u32(std::string_view s) {
  // from_chars() accepts no "+", so one is removed here; "++7" is still refused.
  if (s.starts_with('+')) s.remove_prefix(1);
  if (s.empty()) return std::nullopt;
  std::uint32_t value = 0;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
  // The end check refuses "12x", and ec reports overflow, as for 4294967296.
  if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
  return value;
}

}  // namespace

// With own_pid 12, the output "12\n 34 \nabc\n" gives just 34. Leaving out own_pid keeps this
// process from ending itself.
std::vector<std::uint32_t> parse_pgrep_output(std::string_view output, std::uint32_t own_pid) {
  gchar* valid = g_utf8_make_valid(output.data(), static_cast<gssize>(output.size()));
  const std::string text = valid;
  g_free(valid);

  std::vector<std::uint32_t> pids;
  std::string_view rest = text;
  while (!rest.empty()) {
    const auto nl = rest.find('\n');
    const auto line = trim(rest.substr(0, nl));
    // A last line without a newline is still read; the empty rest then ends the loop.
    rest = nl == std::string_view::npos ? std::string_view{} : rest.substr(nl + 1);
    if (auto pid = parse_u32(line); pid && *pid != own_pid) pids.push_back(*pid);
  }
  return pids;
}

std::optional<uid_t> parse_status_uid(std::string_view status) {
  std::istringstream in{std::string(status)};
  std::string line;
  while (std::getline(in, line)) {
    if (!line.starts_with("Uid:")) continue;
    // For "Uid:\t1000\t1001" the text after the colon starts with a tab, which >> skips, and 1000
    // is read.
    std::istringstream fields(line.substr(4));
    unsigned long long real = 0;
    if (fields >> real && real <= std::numeric_limits<uid_t>::max()) return static_cast<uid_t>(real);
    return std::nullopt;
  }
  return std::nullopt;
}

bool process_owned_by(std::uint32_t pid, uid_t uid, const std::filesystem::path& proc_root) {
  std::ifstream in(proc_root / std::to_string(pid) / "status");
  // A process that has ended since pgrep ran has no status file any more and counts as not owned.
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
  if (auto found = gateway::run_command({"pgrep", "-x", "tidaro"}, options); found.started && !found.timed_out) {
    const uid_t me = ::getuid();
    for (const auto pid : parse_pgrep_output(found.out, own_pid)) {
      // Only our own user's processes are ours to end (pid 0 would be our whole process group).
      if (pid == 0 || !process_owned_by(pid, me, proc_root)) {
        log()->info("ensure_single_instance: pid {} belongs to another user, left alone", pid);
        continue;
      }
      gateway::run_command({"kill", std::to_string(pid)}, options);
      log()->info("ensure_single_instance: killed old tidaro pid {}", pid);
    }
  }
  // This step runs even when pgrep could not be started or timed out.
  if (kill_legacy_gateway_processes) {
    try {
      kill_legacy_gateway_processes();
    } catch (const std::exception& e) {
      log()->warn("ensure_single_instance: legacy gateway clean-up failed: {}", e.what());
    }
  }
}

}  // namespace shell
