/*
 * Drives the routines that end gateway processes against three real children, while lsof, fuser,
 * pgrep and kill are stubs on the fixture's PATH. STUB_ variables script what a stub prints and
 * returns, and the stub log shows which tools were called, in what order and with which pids.
 * Whether a pid is a gateway is still decided from the real /proc entry of the child. The children
 * outlive a stubbed kill, so one test can run several cases against the same pids.
 */
#include <unistd.h>

#include "gateway/supervisor/proc_info.h"
#include "gateway/supervisor/process_control.h"
#include "test_env.h"

namespace {

using testenv::Child;

class ProcessControlTest : public testenv::SupervisorTest {
 protected:
  void SetUp() override {
    SupervisorTest::SetUp();
    // The words after the script only decorate the shell's command line; no gateway runs. The
    // trailing ":" makes the shell stay as the parent of sleep instead of becoming it.
    gateway_child = std::make_unique<Child>(std::vector<std::string>{
        "/bin/sh", "-c", "/bin/sleep 1000; :", "/rt/openclaw/openclaw.mjs", "gateway"});
    legacy_child = std::make_unique<Child>(
        std::vector<std::string>{"/bin/sh", "-c", "/bin/sleep 1000; :", "openclaw-gateway"});
    other_child = std::make_unique<Child>(std::vector<std::string>{"/bin/sleep", "1000"});
    // Until exec has happened a child still shows the test program's command line, and confirming
    // it as a gateway would fail.
    ASSERT_TRUE(testenv::eventually([&] {
      return gateway_cmdline_ready(gateway_child->pid()) && gateway_cmdline_ready(legacy_child->pid());
    }));
  }
  static bool gateway_cmdline_ready(pid_t pid) {
    // The kernel separates the arguments with NUL bytes. The string keeps them, and find searches
    // past them.
    return read("/proc/" + std::to_string(pid) + "/cmdline").find("openclaw") != std::string::npos;
  }
  std::string gw() const { return std::to_string(gateway_child->pid()); }
  std::string legacy() const { return std::to_string(legacy_child->pid()); }
  std::string other() const { return std::to_string(other_child->pid()); }
  std::string self() const { return std::to_string(getpid()); }
  static std::string real_cmdline(const std::string& pid) { return read("/proc/" + pid + "/cmdline"); }
  // A directory laid out like /proc holding a cmdline file per given pid.
  fs::path fake_proc(const std::vector<std::pair<std::string, std::string>>& processes) {
    const auto proc = root / "proc";
    // Entries of an earlier call would otherwise still be listed as candidates.
    fs::remove_all(proc);
    fs::create_directories(proc);
    for (const auto& [pid, cmdline] : processes) {
      fs::create_directories(proc / pid);
      write(proc / pid / "cmdline", cmdline);
    }
    return proc;
  }

  // Held by pointer because a Child starts its process in the constructor, which has to wait for
  // SetUp. They are destroyed with the fixture, after TearDown, and that ends the processes.
  std::unique_ptr<Child> gateway_child, legacy_child, other_child;
};

// A listener is ended only when its command line confirms a gateway; anything else holding the
// port is named in the log and left running.
TEST_F(ProcessControlTest, LsofListenersAreKilledOnlyWhenConfirmedAsGateways) {
  use_stubs({"lsof", "fuser", "pgrep", "kill"});
  // The foreign pid stands between the two gateways to show that skipping it does not end the walk
  // through the list.
  set_env("STUB_LSOF_OUT", gw() + "\n" + other() + "\n" + legacy() + "\n");
  gateway::stop_gateway_process();
  // The kills follow the order of the listing. lsof gave an answer, so neither fuser nor pgrep is
  // asked.
  EXPECT_EQ(stub_calls(), (std::vector<std::string>{"lsof -ti:18789 -sTCP:LISTEN", "kill " + gw(), "kill " + legacy()}));
  EXPECT_TRUE(logged(spdlog::level::info, "stop_gateway_process: kill " + gw()));
  EXPECT_TRUE(logged(spdlog::level::info, "stop_gateway_process: kill " + legacy()));
  EXPECT_TRUE(logged(spdlog::level::warn, "stop_gateway_process: 18789 is held by pid " + other() +
                                              " (/bin/sleep 1000), which is not a gateway; left running"));
}

// A command line with line breaks and other control characters is named on one line.
TEST_F(ProcessControlTest, AListenersCommandLineIsLoggedOnOneLine) {
  Child multiline({"/bin/sh", "-c", "/bin/sleep 1000; :", "x\nforged line\t\x01"});
  const std::string pid = std::to_string(multiline.pid());
  ASSERT_TRUE(testenv::eventually([&] { return real_cmdline(pid).find("forged") != std::string::npos; }));
  use_stubs({"lsof", "fuser", "pgrep", "kill"});
  set_env("STUB_LSOF_OUT", pid + "\n");
  gateway::stop_gateway_process();
  // A listing with nothing but a foreign pid still counts as an answer: no kill follows, and no
  // fallback to fuser.
  EXPECT_EQ(stub_calls(), (std::vector<std::string>{"lsof -ti:18789 -sTCP:LISTEN"}));
  // The arguments are joined with spaces, and each control character becomes a visible escape: the
  // line break turns into a backslash and an n, and byte 1 into \x01.
  EXPECT_TRUE(logged(spdlog::level::warn, "stop_gateway_process: 18789 is held by pid " + pid +
                                              " (/bin/sh -c /bin/sleep 1000; : x\\nforged line\\t\\x01), "
                                              "which is not a gateway; left running"));
}

TEST_F(ProcessControlTest, LsofNeverSignalsUsOrAnUnknownPid) {
  use_stubs({"lsof", "fuser", "pgrep", "kill"});
  // 999999999 fits a pid_t and parses, but lies above the highest pid Linux hands out, so it is
  // the missing process and not the parser that rules it out. "junk" fails as a number.
  set_env("STUB_LSOF_OUT", self() + " 999999999 junk");
  gateway::stop_gateway_process();
  EXPECT_EQ(stub_calls(), (std::vector<std::string>{"lsof -ti:18789 -sTCP:LISTEN"}));
}

TEST_F(ProcessControlTest, FallsBackFromLsofToFuserToPgrep) {
  struct Case {
    const char* name;
    std::vector<const char*> stubs;
    std::map<std::string, std::string> script;
    // The expected stub calls in order. A missing tool leaves no line, as it has no stub to write
    // one.
    std::function<std::vector<std::string>()> calls;
    // Text of the last record that the case must log.
    std::string log;
  };
  const Case cases[] = {
      {"lsof prints only white space",
       {"lsof", "fuser", "pgrep", "kill"},
       {{"STUB_LSOF_OUT", "  \n"}, {"STUB_FUSER_OUT", " " + other() + " " + gw() + " " + self()}},
       [&] {
         // White space alone is no answer, so fuser is asked. Of its three pids, one is no gateway
         // and one is the test itself, which leaves a single kill.
         return std::vector<std::string>{"lsof -ti:18789 -sTCP:LISTEN", "fuser 18789/tcp", "kill " + gw()};
       },
       "stop_gateway_process: fuser -k 18789/tcp"},
      {"lsof fails",
       {"lsof", "fuser", "pgrep", "kill"},
       {{"STUB_LSOF_OUT", gw()}, {"STUB_LSOF_RC", "1"}, {"STUB_FUSER_OUT", gw()}},
       [&] {
         // The failing exit code outweighs the output: lsof did print a pid, yet fuser is still
         // asked.
         return std::vector<std::string>{"lsof -ti:18789 -sTCP:LISTEN", "fuser 18789/tcp", "kill " + gw()};
       },
       "stop_gateway_process: fuser -k 18789/tcp"},
      {"lsof missing",
       {"fuser", "pgrep", "kill"},
       {{"STUB_FUSER_OUT", legacy()}},
       [&] {
         return std::vector<std::string>{"fuser 18789/tcp", "kill " + legacy()};
       },
       "stop_gateway_process: fuser -k 18789/tcp"},
      {"lsof and fuser missing: pgrep, confirmed gateways only",
       {"pgrep", "kill"},
       {{"STUB_PGREP_OUT", gw() + "\r\n" + self() + "\nnot a pid\n" + other() + "\n\n"}},
       [&] {
         // pgrep's output is taken line by line. The carriage return after the first pid does no
         // harm, and the words and the empty line are passed over.
         return std::vector<std::string>{"pgrep -f openclaw.mjs gateway", "kill " + gw()};
       },
       "stop_gateway_process: pgrep kill " + gw()},
      {"fuser fails: pgrep",
       {"lsof", "fuser", "pgrep", "kill"},
       {{"STUB_LSOF_RC", "1"}, {"STUB_FUSER_RC", "1"}, {"STUB_PGREP_OUT", gw()}},
       [&] {
         return std::vector<std::string>{"lsof -ti:18789 -sTCP:LISTEN", "fuser 18789/tcp",
                                         "pgrep -f openclaw.mjs gateway", "kill " + gw()};
       },
       "stop_gateway_process: pgrep kill " + gw()},
  };
  for (const auto& c : cases) {
    // A tool left from the case before would spoil the "missing" cases, and linking the same stub
    // name again would throw.
    for (const auto& e : fs::directory_iterator(bin)) fs::remove(e.path());
    std::error_code ec;
    fs::remove(stub_log, ec);
    // Each case sets only the variables it needs. STUB_LSOF_RC=1 from "lsof fails" would otherwise
    // live on in later cases.
    for (const char* v :
         {"STUB_LSOF_OUT", "STUB_LSOF_RC", "STUB_FUSER_OUT", "STUB_FUSER_RC", "STUB_PGREP_OUT"})
      set_env(v, std::nullopt);
    // use_stubs takes an initializer list, which cannot be made from a vector, so the names go in
    // one by one.
    for (const char* s : c.stubs) use_stubs({s});
    for (const auto& [k, v] : c.script) set_env(k, v);
    // The captured log grows over all cases, and the first three expect the same text. Without the
    // count, a case that logged nothing would pass on its predecessor's record.
    const auto records_before = logs().size();
    gateway::stop_gateway_process();
    EXPECT_EQ(stub_calls(), c.calls()) << c.name;
    ASSERT_GT(logs().size(), records_before) << c.name;
    EXPECT_EQ(logs().back().text, c.log) << c.name;
  }
}

// kill_legacy_gateway_processes lists its candidates from a /proc of the test's making (what pgrep
// would have printed); the confirmation still reads the real /proc of each pid.
TEST_F(ProcessControlTest, LegacyKillConfirmsEachPidAndSparesUs) {
  use_stubs({"pgrep", "kill"});
  const auto proc = fake_proc({{self(), "node\0/rt/openclaw/openclaw.mjs\0gateway"},
                               {gw(), real_cmdline(gw())},
                               {other(), "openclaw-gateway"},  // says so here, the real one does not
                               {legacy(), real_cmdline(legacy())},
                               {"999999999", "openclaw-gateway"}});  // no such process
  gateway::kill_legacy_gateway_processes(proc);
  // These are ended with -9, while stop_gateway_process sends a plain kill.
  EXPECT_EQ(stub_calls(), (std::vector<std::string>{"kill -9 " + gw(), "kill -9 " + legacy()}));
  EXPECT_TRUE(logged(spdlog::level::info, "kill_legacy_gateway: killed gateway pid " + gw()));
  EXPECT_TRUE(logged(spdlog::level::info, "kill_legacy_gateway: killed gateway pid " + legacy()));
}

TEST_F(ProcessControlTest, MissingToolsEndQuietly) {
  // No stubs are linked, so the only PATH directory is empty and no tool can be found.
  gateway::kill_legacy_gateway_processes(fake_proc({}));
  gateway::stop_gateway_process();
  EXPECT_TRUE(stub_calls().empty());
  EXPECT_TRUE(logs().empty());
}

TEST_F(ProcessControlTest, ForwardedKillReallyEndsOnlyTheGivenChild) {
  use_stubs({"kill"});
  // Makes the stub pass the kill on for this pid, so that the child really ends.
  set_env("STUB_KILL_FORWARD_PIDS", gw());
  gateway::kill_legacy_gateway_processes(fake_proc({{gw(), real_cmdline(gw())}}));
  // The ended child stays a zombie until its Child object waits for it. The wait succeeds because
  // process_is_alive does not count zombies as alive.
  EXPECT_TRUE(testenv::eventually([&] { return !gateway::process_is_alive(gateway_child->pid()); }));
  EXPECT_TRUE(gateway::process_is_alive(other_child->pid()));
  EXPECT_TRUE(gateway::process_is_alive(legacy_child->pid()));
}

}  // namespace
