/*
 * Runs real shell commands through run_command, which waits for the result, through start_command
 * and finish_command, which split the start from the wait, and through spawn_detached, which lets
 * the child go. An error in the result means that the program could not be started; a non-zero
 * exit or a time-out still gives a value. Where a test follows a grandchild, the shell passes its
 * pid out through the output or a file, and the test polls until it is gone.
 */
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include "gateway/supervisor/child_process.h"
#include "gateway/supervisor/proc_info.h"
#include "test_env.h"

namespace {

using ChildProcessTest = testenv::SupervisorTest;

TEST_F(ChildProcessTest, CapturesOutputErrorAndStatus) {
  // Exit status 3 still yields a value in r, so a caller that tests r alone would take the failed
  // command for a good one; succeeded() covers both kinds of failure.
  const auto r = gateway::run_command({"/bin/sh", "-c", "printf out; printf err >&2; exit 3"});
  ASSERT_TRUE(r) << r.error().text;
  EXPECT_EQ(r->out, "out");
  EXPECT_EQ(r->err, "err");
  EXPECT_EQ(r->exit_code(), 3);
  EXPECT_FALSE(r->success());
  EXPECT_FALSE(gateway::succeeded(r));
  EXPECT_EQ(r->status_text(), "exit status: 3");
}

TEST_F(ChildProcessTest, ProgramThatCannotStartIsReported) {
  const auto r = gateway::run_command({"no-such-program-here"});
  ASSERT_FALSE(r);
  EXPECT_NE(r.error().text.find("no-such-program-here"), std::string::npos) << r.error().text;
  EXPECT_FALSE(gateway::succeeded(r));
}

TEST_F(ChildProcessTest, EnvironmentIsLaidOverTheInheritedOne) {
  set_env("KEPT", "k");
  const auto r = gateway::run_command({"/bin/sh", "-c", "printf '%s-%s' \"$KEPT\" \"$ADDED\""},
                                      {.env = {{"ADDED", "a"}}});
  ASSERT_TRUE(r);
  EXPECT_EQ(r->out, "k-a");
}

TEST_F(ChildProcessTest, StandardInputIsEmptyAndNoDescriptorLeaks) {
  const int leaked = open("/dev/null", O_RDONLY);  // deliberately without O_CLOEXEC
  ASSERT_GE(leaked, 3);
  // /bin/cat ends only at end of file, so an open terminal as standard input would block here. The
  // empty output shows both that the input was empty and that the descriptor did not reach the
  // child.
  const auto r = gateway::run_command(
      {"/bin/sh", "-c",
       "if [ -e /proc/$$/fd/" + std::to_string(leaked) + " ]; then echo leaked; fi; /bin/cat"});
  close(leaked);
  ASSERT_TRUE(gateway::succeeded(r));
  EXPECT_EQ(r->out, "");
}

TEST_F(ChildProcessTest, TimeOutEndsTheWholeProcessGroup) {
  // The shell sits in wait until the time-out, and the sleep it started holds the output pipe too.
  // Killing the shell alone would leave the sleep running and the pipe open.
  const auto r = gateway::run_command({"/bin/sh", "-c", "/bin/sleep 1000 & echo $!; wait"},
                                      {.timeout = std::chrono::milliseconds(300)});
  ASSERT_TRUE(r);
  EXPECT_TRUE(r->timed_out);
  EXPECT_FALSE(r->success());
  const auto grandchild = gateway::parse_pid(r->out.substr(0, r->out.find('\n')));
  ASSERT_TRUE(grandchild.has_value()) << r->out;
  EXPECT_TRUE(testenv::eventually([&] { return !gateway::process_is_alive(*grandchild); }));
}

TEST_F(ChildProcessTest, DetachedChildGetsItsOwnSessionAndIsNotOurs) {
  const fs::path pid_file = root / "pid";
  const fs::path out_file = root / "out.log";
  const int fd = open(out_file.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
  ASSERT_GE(fd, 0);
  // The pid is written under another name and moved into place, so the poll below cannot read a
  // half-written file. exec keeps the shell's pid for the sleep, so the same number can be killed
  // at the end.
  const auto spawned = gateway::spawn_detached(
      {"/bin/sh", "-c",
       "echo $$ > " + pid_file.string() + ".tmp; /bin/mv " + pid_file.string() + ".tmp " + pid_file.string() +
           "; echo hello; echo oops >&2; exec /bin/sleep 1000"},
      {.stdout_fd = fd, .stderr_fd = fd});
  close(fd);
  ASSERT_TRUE(spawned) << spawned.error().text;
  ASSERT_TRUE(testenv::eventually([&] { return fs::exists(pid_file); }));
  const std::string pid_text = read(pid_file);
  const auto pid = gateway::parse_pid(pid_text.substr(0, pid_text.find('\n')));
  ASSERT_TRUE(pid.has_value());
  EXPECT_EQ(getsid(*pid), *pid);  // session leader
  const std::string stat = read("/proc/" + std::to_string(*pid) + "/stat");
  // The stat line reads "pid (name) state ppid ...", and the name may itself hold spaces or
  // brackets, so parsing starts after the last closing one. "812 (sleep) S 1 812" becomes "S 1
  // 812", and dropping two more characters puts the parent, 1, in front.
  const auto fields = stat.substr(stat.rfind(')') + 2);
  const pid_t ppid = std::stoi(fields.substr(2));
  EXPECT_NE(ppid, getpid());  // re-parented: it can never become our zombie
  EXPECT_TRUE(testenv::eventually([&] { return read(out_file) == "hello\noops\n"; }));
  // The sleep runs in its own session and is not a child of the test, so it has to be ended by
  // hand.
  kill(*pid, SIGKILL);
}

}  // namespace

namespace {

TEST_F(ChildProcessTest, StartedThenFinishedWithOutputDiscarded) {
  auto started =
      gateway::start_command({"/bin/sh", "-c", "echo out; echo err >&2; exit 4"}, {.discard_output = true});
  ASSERT_TRUE(started) << started.error().text;
  // finish_command takes the started run by move, so the pid is saved first.
  const pid_t pid = started->pid();
  EXPECT_GT(pid, 0);
  const auto r = gateway::finish_command(std::move(*started));
  EXPECT_EQ(r.exit_code(), 4);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "");
  EXPECT_FALSE(gateway::process_is_alive(static_cast<unsigned>(pid))) << "reaped, no zombie left";
}

TEST_F(ChildProcessTest, AStartedChildPastItsTimeOutLosesItsGroup) {
  // Output is discarded here, so the grandchild's pid has to travel through a file.
  auto started = gateway::start_command(
      {"/bin/sh", "-c", "/bin/sleep 1000 & echo $! > " + (root / "pid").string() + "; wait"},
      {.timeout = std::chrono::milliseconds(300), .discard_output = true});
  ASSERT_TRUE(started);
  const auto r = gateway::finish_command(std::move(*started));
  EXPECT_TRUE(r.timed_out);
  const auto grandchild = gateway::parse_pid(read(root / "pid").substr(0, read(root / "pid").find('\n')));
  ASSERT_TRUE(grandchild);
  EXPECT_TRUE(testenv::eventually([&] { return !gateway::process_is_alive(*grandchild); }));
}

// Standard input is fed whether the output is captured or discarded, also past a pipe's buffer,
// from a run whose options are gone by the time it is finished.
TEST_F(ChildProcessTest, StandardInputIsFedWithOutputCapturedOrDiscarded) {
  // 300 KiB is more than the usual 64 KiB pipe on Linux holds, so the input cannot all be written
  // before the child starts reading.
  const std::string big(300 * 1024, 'x');
  for (const bool discard : {false, true}) {
    for (const std::string& input : {std::string("secret\n"), big}) {
      const fs::path copy = root / "copy";
      // A copy left by the round before could hide a child that received nothing.
      fs::remove(copy);
      auto started = [&] {
        gateway::RunOptions options{.discard_output = discard, .stdin_data = input};
        // tee keeps the bytes for the comparison and wc sends only their count to the output: 7
        // for "secret\n", 307200 for the large input.
        return gateway::start_command({"/bin/sh", "-c", "/usr/bin/tee " + copy.string() + " | /usr/bin/wc -c"},
                                      options);
      }();
      ASSERT_TRUE(started) << started.error().text;
      const auto r = gateway::finish_command(std::move(*started));
      EXPECT_TRUE(r.success()) << r.status_text();
      EXPECT_EQ(read(copy), input) << "discard=" << discard;
      EXPECT_EQ(r.out, discard ? "" : std::to_string(input.size()) + "\n");
    }
  }
}

}  // namespace
