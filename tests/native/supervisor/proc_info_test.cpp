/*
 * Checks how processes are judged from what /proc says about them: whether they live, whether they
 * are a gateway and whether they may be signalled. The tests start real children and wait with
 * eventually until the kernel shows the expected state, because a forked child first looks like
 * the test program until its exec has happened. Only then are the functions asked.
 */
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "gateway/supervisor/proc_info.h"
#include "test_env.h"

namespace {

using testenv::Child;
using testenv::eventually;
using ProcInfoTest = testenv::SupervisorTest;

// The state letter follows the command name, which stands in parentheses and may itself contain
// spaces or ")". Searching from the end copes with that: in "42 (a) b) S 1" the last ")" is
// followed by a space and then S. An unreadable or short stat gives '?'.
char state_of(pid_t pid) {
  const std::string stat = testenv::SupervisorTest::read("/proc/" + std::to_string(pid) + "/stat");
  const auto close = stat.rfind(')');
  return close == std::string::npos || close + 2 >= stat.size() ? '?' : stat[close + 2];
}

TEST_F(ProcInfoTest, ZombieIsNotAlive) {
  const pid_t pid = fork();
  // _exit skips the exit handlers and stream buffers copied from the test program.
  if (pid == 0) _exit(0);
  // An ended child stays a zombie until its parent waits for it, so the state holds until the
  // waitpid below.
  ASSERT_TRUE(eventually([&] { return state_of(pid) == 'Z'; }));
  EXPECT_FALSE(gateway::process_is_alive(pid));
  waitpid(pid, nullptr, 0);
  EXPECT_FALSE(gateway::process_is_alive(pid));  // reaped: gone
}

TEST_F(ProcInfoTest, StoppedAndRunningProcessesAreAlive) {
  Child child({"/bin/sleep", "1000"});
  EXPECT_TRUE(gateway::process_is_alive(child.pid()));
  kill(child.pid(), SIGSTOP);
  ASSERT_TRUE(eventually([&] { return state_of(child.pid()) == 'T'; }));
  EXPECT_TRUE(gateway::process_is_alive(child.pid()));
  EXPECT_TRUE(gateway::process_is_alive(getpid()));
  // kill(0, 0) addresses the caller's own process group and succeeds, so a bare signal probe would
  // call pid 0 alive.
  EXPECT_FALSE(gateway::process_is_alive(0));
}

TEST_F(ProcInfoTest, PidsAreParsedStrictly) {
  struct Case {
    const char* text;
    std::optional<pid_t> pid;
  };
  // The whole text must be a positive number. 99999999999 does not fit a 32-bit pid_t, and " 1"
  // fails although strtol would skip the space.
  const Case cases[] = {{"123", 123},
                        {"0", std::nullopt},
                        {"-5", std::nullopt},
                        {"12a", std::nullopt},
                        {"", std::nullopt},
                        {" 1", std::nullopt},
                        {"99999999999", std::nullopt},
                        {"pgrep: error", std::nullopt}};
  for (const auto& c : cases) EXPECT_EQ(gateway::parse_pid(c.text), c.pid) << c.text;
}

TEST_F(ProcInfoTest, GatewayCommandLinesAreRecognised) {
  struct Case {
    std::vector<std::string> args;
    bool gateway;
  };
  const Case cases[] = {
      {{"/rt/node/bin/node", "/rt/openclaw/openclaw.mjs", "gateway", "run"}, true},
      {{"node", "openclaw.mjs", "gateway"}, true},
      {{"openclaw-gateway"}, true},
      {{"openclaw-gateway        "}, true},
      {{"/usr/lib/node_modules/openclaw/bin/openclaw-gateway", "--port", "18789"}, true},
      {{"node", "openclaw.mjs", "doctor"}, false},
      {{"vim", "notes about openclaw.mjs gateway"}, false},
      {{"grep", "openclaw-gateway-notes"}, false},
      {{"node", "openclaw.mjs"}, false},
      {{}, false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(gateway::cmdline_is_gateway(c.args), c.gateway)
        << (c.args.empty() ? "<empty>" : c.args.front() + " ...");
}

TEST_F(ProcInfoTest, CmdlineOfAChildIsRead) {
  // Words after the -c script become the shell's $0 and $1, so its command line carries the
  // gateway's words. The trailing ":" keeps the shell from replacing itself with sleep, which
  // would lose them.
  Child child({"/bin/sh", "-c", "/bin/sleep 1000; :", "/rt/openclaw/openclaw.mjs", "gateway"});
  ASSERT_TRUE(eventually([&] { return gateway::process_cmdline(child.pid()).size() == 5; }));
  EXPECT_TRUE(gateway::cmdline_is_gateway(gateway::process_cmdline(child.pid())));
  EXPECT_TRUE(gateway::process_is_ours(child.pid()));
  EXPECT_TRUE(gateway::may_signal(child.pid()));
  EXPECT_FALSE(gateway::may_signal(getpid()));
}

TEST_F(ProcInfoTest, OwnGatewayIsDecidedByCanonicalPathNotBySubstring) {
  const fs::path rt = root / "runtime";
  const fs::path old = root / "runtime-old";
  for (const auto& dir : {rt, old}) {
    fs::create_directories(dir / "node/bin");
    // A copy, not a link, because /proc/<pid>/exe names the file behind a link.
    fs::copy_file("/bin/sleep", dir / "node/bin/node");
  }
  fs::create_directory_symlink(rt, root / "rt-link");
  Child own({(rt / "node/bin/node").string(), "1000"});
  Child sibling({(old / "node/bin/node").string(), "1000"});
  ASSERT_TRUE(eventually([&] {
    std::error_code ec;
    return fs::read_symlink("/proc/" + std::to_string(sibling.pid()) + "/exe", ec) == old / "node/bin/node";
  }));
  ASSERT_TRUE(eventually([&] {
    std::error_code ec;
    return fs::read_symlink("/proc/" + std::to_string(own.pid()) + "/exe", ec) == rt / "node/bin/node";
  }));
  EXPECT_TRUE(gateway::is_runtime_gateway(own.pid(), rt));
  EXPECT_TRUE(gateway::is_runtime_gateway(own.pid(), root / "rt-link"));
  // "runtime-old" begins with "runtime", so comparing bare string prefixes would wrongly match
  // here.
  EXPECT_FALSE(gateway::is_runtime_gateway(sibling.pid(), rt));
  EXPECT_FALSE(gateway::is_runtime_gateway(getpid(), rt));
}

}  // namespace
