#pragma once
// Short-lived child processes of the command line. Every run has a time-out; the child leads a
// process group of its own, and the whole group is ended when the time runs out. Standard input
// is the null device unless the run feeds it; descriptors above 2 are not inherited. Blocking.
#include <chrono>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/result.h"

namespace gateway {

// Time limits for the kinds of children we run.
namespace limits {
inline constexpr std::chrono::seconds lookup{10};       // which, sh -c "which ..."
inline constexpr std::chrono::seconds system_tool{15};  // pgrep, kill, lsof, fuser, systemctl
inline constexpr std::chrono::seconds npm{60};          // npm root / uninstall
inline constexpr std::chrono::seconds openclaw{300};    // doctor and other openclaw commands
inline constexpr std::chrono::seconds node_script{60};  // small node -e helpers
}  // namespace limits

struct RunOptions {
  std::chrono::milliseconds timeout{limits::system_tool};
  // Laid over the inherited environment (set, never removed).
  std::map<std::string, std::string> env;
  std::optional<std::filesystem::path> cwd;
  // Written to the child's standard input through a pipe, which is then closed. It goes nowhere
  // else (a password lives here: never logged).
  std::optional<std::string> stdin_data;
};

// How a child that was started ended.
struct RunResult {
  bool timed_out = false;   // the group was killed at the deadline
  int wait_status = 0;      // raw status from waitpid
  std::string out;          // standard output, raw bytes
  std::string err;          // standard error, raw bytes

  bool exited() const;
  int exit_code() const;  // -1 unless exited()
  bool success() const { return exited() && exit_code() == 0; }
  // "exit status: 1" or "signal: 9"
  std::string status_text() const;
};

// Runs argv (argv[0] looked up through PATH) to completion or time-out; fails with why the
// program could not be started.
core::Result<RunResult> run_command(const std::vector<std::string>& argv, const RunOptions& options = {});

// Whether the command ran and exited with status 0.
inline bool succeeded(const core::Result<RunResult>& run) { return run && run->success(); }

struct DetachedOptions {
  int stdout_fd = -1;  // -1: the null device
  int stderr_fd = -1;
  // The child shares our standard input, output and error (the descriptors above are ignored).
  bool inherit_stdio = false;
};

// Starts argv (argv[0] looked up through PATH when it holds no "/") in a session of its own
// (setsid) and leaves it running. The child is not ours to
// wait for: an intermediate process is reaped at once, so no zombie is left behind. Fails with
// the reason it could not be started.
core::Result<void> spawn_detached(const std::vector<std::string>& argv, const DetachedOptions& options);

}  // namespace gateway
