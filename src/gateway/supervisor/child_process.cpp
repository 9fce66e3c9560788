#include "gateway/supervisor/child_process.h"

#include <fcntl.h>
#include <spawn.h>
#include <glib.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <string_view>
#include <utility>

#include "core/glib_handles.h"

namespace gateway {
namespace {

using Clock = std::chrono::steady_clock;

void new_session(gpointer) { setsid(); }

// NULL-terminated vector of C strings that owns its storage.
class CStrings {
 public:
  explicit CStrings(std::vector<std::string> items) : items_(std::move(items)) {
    for (auto& s : items_) ptrs_.push_back(s.data());
    ptrs_.push_back(nullptr);
  }
  gchar** get() { return ptrs_.data(); }

 private:
  std::vector<std::string> items_;
  std::vector<gchar*> ptrs_;
};

// The inherited environment with `overrides` set over it.
std::vector<std::string> merged_environment(const std::map<std::string, std::string>& overrides) {
  std::map<std::string, std::string> env;
  for (char** e = environ; e && *e; ++e) {
    std::string kv(*e);
    auto eq = kv.find('=');
    if (eq == std::string::npos) continue;
    env[kv.substr(0, eq)] = kv.substr(eq + 1);
  }
  for (const auto& [k, v] : overrides) env[k] = v;
  std::vector<std::string> out;
  for (const auto& [k, v] : env) out.push_back(k + "=" + v);
  return out;
}

int remaining_ms(Clock::time_point deadline) {
  auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
  return left.count() < 0 ? 0 : static_cast<int>(left.count());
}

// What is still to be written to the child's standard input.
struct StdinFeed {
  int fd = -1;
  std::string_view rest;
};

// Writes what the pipe takes now. A child that closed its end ends the feed: the write fails
// with EPIPE, and the SIGPIPE it raises for this thread is blocked and taken back here, so that
// it never reaches the process.
void feed_stdin(StdinFeed& feed) {
  sigset_t pipe_only, old_mask;
  sigemptyset(&pipe_only);
  sigaddset(&pipe_only, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &pipe_only, &old_mask);
  const ssize_t put = write(feed.fd, feed.rest.data(), feed.rest.size());
  if (put > 0) feed.rest.remove_prefix(static_cast<size_t>(put));
  const bool broken = put < 0 && errno != EINTR && errno != EAGAIN;
  if (broken) {
    const timespec none{0, 0};
    while (sigtimedwait(&pipe_only, nullptr, &none) == SIGPIPE) {
    }
  }
  pthread_sigmask(SIG_SETMASK, &old_mask, nullptr);
  if (broken || feed.rest.empty()) {
    close(feed.fd);
    feed.fd = -1;
  }
}

// Feeds standard input and reads both pipes until they close or the deadline passes (without
// pipes to read, until the feed is done). Answers false on time-out. Descriptors are closed (and
// set to -1) as they reach their end.
bool drain(StdinFeed& feed, int& out_fd, int& err_fd, std::string& out, std::string& err, Clock::time_point deadline) {
  int* fd_refs[2] = {&out_fd, &err_fd};
  std::string* sinks[2] = {&out, &err};
  const bool reading = out_fd >= 0 || err_fd >= 0;
  char buf[8192];
  for (;;) {
    // poll skips negative fds
    pollfd fds[3] = {{out_fd, POLLIN, 0}, {err_fd, POLLIN, 0}, {feed.fd, POLLOUT, 0}};
    if (reading ? (out_fd < 0 && err_fd < 0) : feed.fd < 0) {
      if (feed.fd >= 0) close(feed.fd);
      feed.fd = -1;
      return true;
    }
    const int ms = remaining_ms(deadline);
    if (ms == 0) return false;
    const int n = poll(fds, 3, ms);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return true;  // cannot watch the pipes; the wait below still has the deadline
    if (n == 0) return false;
    if (feed.fd >= 0 && fds[2].revents != 0) feed_stdin(feed);
    for (int i = 0; i < 2; ++i) {
      if (*fd_refs[i] < 0 || fds[i].revents == 0) continue;
      const ssize_t got = read(*fd_refs[i], buf, sizeof buf);
      if (got > 0) {
        sinks[i]->append(buf, static_cast<size_t>(got));
      } else if (got == 0 || (errno != EINTR && errno != EAGAIN)) {
        close(*fd_refs[i]);
        *fd_refs[i] = -1;
      }
    }
  }
}

// Waits for the child until the deadline. Answers false on time-out. A pidfd lets poll wake us
// the moment the child ends; without one (old kernels) the wait falls back to short naps.
bool wait_child(pid_t pid, int& status, Clock::time_point deadline) {
  const int pidfd = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
  for (;;) {
    const pid_t r = waitpid(pid, &status, WNOHANG);
    if (r == pid || (r < 0 && errno != EINTR)) {  // ended, or not ours any more
      if (pidfd >= 0) close(pidfd);
      return true;
    }
    const int ms = remaining_ms(deadline);
    if (ms == 0) {
      if (pidfd >= 0) close(pidfd);
      return false;
    }
    if (pidfd >= 0) {
      pollfd pfd{pidfd, POLLIN, 0};
      poll(&pfd, 1, ms);
    } else {
      usleep(10'000);
    }
  }
}

}  // namespace

bool RunResult::exited() const { return !timed_out && WIFEXITED(wait_status); }

int RunResult::exit_code() const { return exited() ? WEXITSTATUS(wait_status) : -1; }

std::string RunResult::status_text() const {
  if (timed_out) return "signal: 9 (timed out)";
  if (WIFEXITED(wait_status)) return "exit status: " + std::to_string(WEXITSTATUS(wait_status));
  if (WIFSIGNALED(wait_status)) return "signal: " + std::to_string(WTERMSIG(wait_status));
  return "unknown status";
}

core::Result<StartedCommand> start_command(const std::vector<std::string>& argv, const RunOptions& options) {
  if (argv.empty()) return core::fail("empty command line");
  CStrings args(argv);
  std::unique_ptr<CStrings> envp;
  if (!options.env.empty()) envp = std::make_unique<CStrings>(merged_environment(options.env));

  // posix_spawn rather than fork: the child is started without copying this (large) process's
  // page tables, which matters on the start-up path. It leads its own process group.
  int out_pipe[2] = {-1, -1}, err_pipe[2] = {-1, -1}, in_pipe[2] = {-1, -1};
  const auto close_all = [&] {
    for (int fd : {out_pipe[0], out_pipe[1], err_pipe[0], err_pipe[1], in_pipe[0], in_pipe[1]})
      if (fd >= 0) close(fd);
  };
  if ((!options.discard_output && (pipe2(out_pipe, O_CLOEXEC) != 0 || pipe2(err_pipe, O_CLOEXEC) != 0)) ||
      (options.stdin_data && pipe2(in_pipe, O_CLOEXEC) != 0)) {
    const int err = errno;
    close_all();
    return core::fail(std::string("pipe: ") + std::strerror(err), err);
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (options.stdin_data)
    posix_spawn_file_actions_adddup2(&actions, in_pipe[0], 0);
  else
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  if (options.discard_output) {
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  } else {
    posix_spawn_file_actions_adddup2(&actions, out_pipe[1], 1);
    posix_spawn_file_actions_adddup2(&actions, err_pipe[1], 2);
  }
  posix_spawn_file_actions_addclosefrom_np(&actions, 3);
  const std::string cwd = options.cwd ? options.cwd->string() : std::string();
  if (!cwd.empty()) posix_spawn_file_actions_addchdir_np(&actions, cwd.c_str());
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  sigset_t none, all;
  sigemptyset(&none);
  sigfillset(&all);
  posix_spawnattr_setsigmask(&attr, &none);
  posix_spawnattr_setsigdefault(&attr, &all);
  posix_spawnattr_setpgroup(&attr, 0);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

  pid_t pid = 0;
  const int rc = posix_spawnp(&pid, args.get()[0], &actions, &attr, args.get(), envp ? envp->get() : environ);
  posix_spawnattr_destroy(&attr);
  posix_spawn_file_actions_destroy(&actions);
  for (int* end : {&out_pipe[1], &err_pipe[1], &in_pipe[0]}) {
    if (*end >= 0) close(*end);
    *end = -1;
  }
  if (rc != 0) {
    close_all();
    return core::fail("failed to execute " + argv[0] + ": " + std::strerror(rc), rc);
  }
  if (in_pipe[1] >= 0) fcntl(in_pipe[1], F_SETFL, fcntl(in_pipe[1], F_GETFL) | O_NONBLOCK);
  return StartedCommand(pid, out_pipe[0], err_pipe[0], in_pipe[1], options.stdin_data.value_or(std::string()),
                        options.timeout);
}

StartedCommand::StartedCommand(StartedCommand&& other) noexcept
    : pid_(std::exchange(other.pid_, -1)),
      out_fd_(std::exchange(other.out_fd_, -1)),
      err_fd_(std::exchange(other.err_fd_, -1)),
      in_fd_(std::exchange(other.in_fd_, -1)),
      stdin_data_(std::move(other.stdin_data_)),
      timeout_(other.timeout_) {}

StartedCommand::~StartedCommand() {
  for (int fd : {out_fd_, err_fd_, in_fd_})
    if (fd >= 0) close(fd);
}

RunResult finish_command(StartedCommand started) {
  RunResult result;
  const pid_t pid = started.pid_;
  const auto deadline = Clock::now() + started.timeout_;
  StdinFeed feed{std::exchange(started.in_fd_, -1), started.stdin_data_};
  if (feed.fd >= 0 && feed.rest.empty()) {
    close(feed.fd);
    feed.fd = -1;
  }
  const bool drained = drain(feed, started.out_fd_, started.err_fd_, result.out, result.err, deadline);
  if (feed.fd >= 0) close(feed.fd);
  if (!drained || !wait_child(pid, result.wait_status, deadline)) {
    result.timed_out = true;
    kill(-pid, SIGKILL);
    while (waitpid(pid, &result.wait_status, 0) < 0 && errno == EINTR) {
    }
  }
  return result;
}

core::Result<RunResult> run_command(const std::vector<std::string>& argv, const RunOptions& options) {
  auto started = start_command(argv, options);
  if (!started) return std::unexpected(started.error());
  return finish_command(std::move(*started));
}

core::Result<void> spawn_detached(const std::vector<std::string>& argv, const DetachedOptions& options) {
  if (argv.empty()) return core::fail("empty command line");
  CStrings args(argv);
  core::GErrorOut error;
  // Without G_SPAWN_DO_NOT_REAP_CHILD GLib forks through an intermediate child that it reaps
  // itself; the program ends up re-parented and never becomes our zombie.
  auto flags = static_cast<GSpawnFlags>(G_SPAWN_SEARCH_PATH);
  if (options.inherit_stdio) {
    flags = static_cast<GSpawnFlags>(flags | G_SPAWN_CHILD_INHERITS_STDIN);
  } else {
    flags = static_cast<GSpawnFlags>(flags | G_SPAWN_STDIN_FROM_DEV_NULL);
    if (options.stdout_fd < 0) flags = static_cast<GSpawnFlags>(flags | G_SPAWN_STDOUT_TO_DEV_NULL);
    if (options.stderr_fd < 0) flags = static_cast<GSpawnFlags>(flags | G_SPAWN_STDERR_TO_DEV_NULL);
  }
  const int out_fd = options.inherit_stdio ? -1 : options.stdout_fd;
  const int err_fd = options.inherit_stdio ? -1 : options.stderr_fd;
  if (!g_spawn_async_with_pipes_and_fds(nullptr, args.get(), nullptr, flags, new_session, nullptr, -1,
                                        out_fd, err_fd, nullptr, nullptr, 0, nullptr,
                                        nullptr, nullptr, nullptr, error.out()))
    return core::fail(error.message("spawn failed"));
  return {};
}

}  // namespace gateway
