/*
 * Checks how a starting program finds other instances of itself and asks them to end, without
 * signalling a real process. The fixture writes a small process directory of comm and status files
 * and passes it in place of /proc, while the kill command resolves to a stub, first on PATH, that
 * appends its arguments to stub.log. That log and the clean-up callback show what was done.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>

#include "shell/single_instance.h"
#include "test_env.h"

namespace {

TEST(ProcStatus, RealUserIdFromTheUidLine) {
  struct Case {
    const char* status;
    std::optional<uid_t> uid;
  };
  // The Uid line lists the real, effective, saved and file system ids, and the first one counts:
  // the second case gives 0 although the effective id is 1000. A missing or unreadable number
  // gives nullopt and not 0, which would mean root.
  for (const auto& c : {Case{"Name:\ttidaro\nUid:\t1000\t1000\t1000\t1000\nGid:\t1000\n", 1000},
                        Case{"Uid:\t0\t1000\t0\t0\n", 0}, Case{"Name:\ttidaro\n", std::nullopt},
                        Case{"Uid:\tabc\n", std::nullopt}, Case{"", std::nullopt}}) {
    EXPECT_EQ(shell::parse_status_uid(c.status), c.uid) << c.status;
  }
}

class SingleInstanceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    proc = shell_test::fresh_dir("proc");
    // The stub only appends to this log and the whole test program shares it, so the lines of
    // earlier tests have to go.
    std::filesystem::remove(shell_test::root() / "stub.log");
    // Kept as a string because setenv may invalidate the pointer from getenv. The global
    // environment has set PATH, so it isn't null here.
    saved_path = std::getenv("PATH");
  }
  void TearDown() override { ::setenv("PATH", saved_path.c_str(), 1); }

  // A process in the test's own /proc: its name, and its owner when it has a status file.
  void fake_process(std::uint32_t pid, const std::string& name, std::optional<uid_t> uid) {
    const auto dir = proc / std::to_string(pid);
    std::filesystem::create_directories(dir);
    shell_test::write_file(dir / "comm", name + "\n");
    // Only the real id is filled in and the other three are 0, so reading the wrong field would
    // miss our own processes. Without a uid there is no status file, as when a process ends during
    // the scan.
    if (uid)
      shell_test::write_file(dir / "status",
                             "Name:\t" + name + "\nUid:\t" + std::to_string(*uid) + "\t0\t0\t0\n");
  }
  std::string stub_log() { return shell_test::read_file(shell_test::root() / "stub.log"); }

  std::filesystem::path proc;
  std::string saved_path;
};

TEST_F(SingleInstanceTest, TermsOtherInstancesOfOurUserOnlyThenCleansUpGateways) {
  const auto own = static_cast<std::uint32_t>(::getpid());
  fake_process(own, "tidaro", ::getuid());
  fake_process(4242, "tidaro", ::getuid());
  fake_process(4343, "tidaro", ::getuid() + 1);  // another user's
  fake_process(4444, "tidaro-helper", ::getuid());
  fake_process(4545, "node", ::getuid());
  fake_process(5151, "tidaro", std::nullopt);  // ended while we looked
  int legacy_calls = 0;
  shell::ensure_single_instance([&] { ++legacy_calls; }, proc);

  // Only 4242 has exactly our name, our user and a pid other than our own. The stub shows a pid
  // with no signal option, which for kill means SIGTERM.
  EXPECT_EQ(stub_log(), "kill 4242\n");
  EXPECT_EQ(legacy_calls, 1);
}

TEST_F(SingleInstanceTest, NoOtherInstanceOrNoKillStillCleansUpGateways) {
  struct Case {
    const char* name;
    bool kill_on_path;
    std::vector<std::pair<std::uint32_t, std::string>> processes;
  };
  const auto own = static_cast<std::uint32_t>(::getpid());
  for (const auto& c : {Case{"only ourselves", true, {{own, "tidaro"}}},
                        Case{"other programs", true, {{4242, "node"}, {4343, "tidaro2"}}},
                        Case{"kill missing", false, {{4242, "tidaro"}}}}) {
    // Emptied for each case, or the processes of the previous one would still be found.
    proc = shell_test::fresh_dir("proc");
    for (const auto& [pid, name] : c.processes) fake_process(pid, name, ::getuid());
    std::filesystem::remove(shell_test::root() / "stub.log");
    ::setenv("PATH", c.kill_on_path ? saved_path.c_str() : shell_test::fresh_dir("empty-bin").c_str(), 1);
    bool cleaned = false;
    shell::ensure_single_instance([&] { cleaned = true; }, proc);
    // In the last case 4242 does match, but PATH leads to an empty directory, so no kill runs; the
    // clean-up has to happen all the same.
    EXPECT_EQ(stub_log().find("kill"), std::string::npos) << c.name;
    EXPECT_TRUE(cleaned) << c.name;
  }
}

TEST_F(SingleInstanceTest, FailingCleanUpIsSwallowed) {
  EXPECT_NO_THROW(shell::ensure_single_instance([] { throw std::runtime_error("no luck"); }, proc));
  EXPECT_NO_THROW(shell::ensure_single_instance(nullptr, proc));
}

}  // namespace
