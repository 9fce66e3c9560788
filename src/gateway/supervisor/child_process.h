#pragma once
// Short-lived child processes of the command line. Every run has a time-out; the child leads a
// process group of its own, and the whole group is ended when the time runs out. Standard input
// is the null device unless the run feeds it; descriptors above 2 are not inherited. Blocking.
#include <sys/types.h>
#include <chrono>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <utility>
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
  // Standard output and error go to the null device instead of being captured (for a child that
  // may leave a long-lived descendant holding them open).
  bool discard_output = false;
  // Written to the child's standard input through a pipe, which is then closed. It goes nowhere
  // else (a password lives here: never logged). While output is captured, the feed ends when the
  // child closes its output.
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

// run_command in two halves, for a caller that answers once the child has started and leaves the
// waiting to someone else: start_command starts the child (its own process group, as above) and
// finish_command waits for it, ending the whole group when options.timeout runs out. Every
// started child must be finished exactly once, or it stays a zombie.
class StartedCommand {
 public:
  StartedCommand(StartedCommand&& other) noexcept;
  StartedCommand& operator=(StartedCommand&&) = delete;
  ~StartedCommand();  // closes what finish_command did not
  pid_t pid() const { return pid_; }

 private:
  friend core::Result<StartedCommand> start_command(const std::vector<std::string>&, const RunOptions&);
  friend RunResult finish_command(StartedCommand);
  StartedCommand(pid_t pid, int out_fd, int err_fd, int in_fd, std::string stdin_data,
                 std::chrono::milliseconds timeout)
      : pid_(pid), out_fd_(out_fd), err_fd_(err_fd), in_fd_(in_fd), stdin_data_(std::move(stdin_data)),
        timeout_(timeout) {}
  pid_t pid_ = -1;
  int out_fd_ = -1;
  int err_fd_ = -1;
  int in_fd_ = -1;          // our end of the child's standard input, while there is more to feed
  std::string stdin_data_;  // what the child still has to read (a copy: the options may be gone)
  std::chrono::milliseconds timeout_;
};

core::Result<StartedCommand> start_command(const std::vector<std::string>& argv,
                                           const RunOptions& options = {});
// Blocking: the time-out counts from this call.
RunResult finish_command(StartedCommand started);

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
