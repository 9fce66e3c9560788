#include "gateway/supervisor/proc_scan.h"

#include <gtest/gtest.h>

#include "test_env.h"

namespace {

using namespace std::string_literals;
using Pids = std::vector<pid_t>;

// A /proc of our own making: each process is a directory with the files the test gives it.
class ProcScanTest : public testenv::SupervisorTest {
 protected:
  void SetUp() override {
    SupervisorTest::SetUp();
    proc = root / "proc";
    fs::create_directories(proc / "self");  // not a pid
    fs::create_directories(proc / "sys");
    write(proc / "uptime", "1.0 1.0\n");
  }
  void add(pid_t pid, const std::string& comm, std::optional<std::string> cmdline) {
    const auto dir = proc / std::to_string(pid);
    fs::create_directories(dir);
    write(dir / "comm", comm + "\n");
    if (cmdline) write(dir / "cmdline", *cmdline);
  }
  fs::path proc;
};

TEST_F(ProcScanTest, ListsNumericEntriesInOrder) {
  add(300, "a", "");
  add(12, "b", "");
  add(4000, "c", "");
  fs::create_directories(proc / "12a");
  fs::create_directories(proc / "0");
  EXPECT_EQ(gateway::list_pids(proc), (Pids{12, 300, 4000}));
  EXPECT_EQ(gateway::list_pids(root / "missing"), Pids{});
}

TEST_F(ProcScanTest, NamesMatchExactly) {
  add(10, "tidaro", "/opt/tidaro/tidaro\0"s);
  add(11, "tidaro-helper", "tidaro\0"s);
  add(12, "Tidaro", std::nullopt);
  add(13, "node", "tidaro\0"s);  // the name counts, not the command line
  add(14, "tidaro", std::nullopt);
  fs::create_directories(proc / "15");  // gone: no comm to read
  EXPECT_EQ(gateway::pids_named("tidaro", proc), (Pids{10, 14}));
  EXPECT_EQ(gateway::pids_named("tidar", proc), Pids{});
}

TEST_F(ProcScanTest, CommandLinesMatchLikePgrepFull) {
  add(20, "node",
      "/rt/node/bin/node\0/rt/openclaw/openclaw.mjs\0gateway\0--port\0"
      "18789\0"s);
  add(21, "openclaw-gatewa", "openclaw-gateway\0"s);
  add(22, "node", "node\0openclaw.mjs\0doctor\0"s);
  add(23, "kworker/0:1", "");                             // a kernel thread: its name is matched
  add(24, "sh", "sh\0-c\0echo openclawXmjs gateway\0"s);  // "." is any character
  add(25, "sleep", std::nullopt);                         // gone
  struct Case {
    std::string pattern;
    Pids expected;
  };
  const Case cases[] = {
      {"openclaw.mjs gateway", {20, 24}}, {"openclaw-gateway", {21}},      {"kworker", {23}},
      {"^node openclaw", {22}},           {"gateway --port 18789$", {20}}, {"(unclosed", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(gateway::pids_matching(c.pattern, proc), c.expected) << c.pattern;
}

}  // namespace
