// The bridge: reading bridge.json, recognising a bridge by its command line, and the states of
// ensure_tidaro_chrome_bridge against the stand-in package's doctor and bridge.
#include <gtest/gtest.h>

#include "browser_env.h"
#include "gateway/browser/chrome_package.h"
#include "gateway/supervisor/proc_info.h"

namespace {

namespace gb = gateway::browser;
using browser_test::BrowserTest;
using core::Json;

// Puts a stub in place of the kill command, so a test can read from the recorded calls which
// processes were signalled.
class BridgeTest : public BrowserTest {
 protected:
  void SetUp() override {
    BrowserTest::SetUp();
    use_stubs({"kill"});
  }
  void write_bridge_json(const Json& j) { write(gb::bridge_file(), j.dump()); }
  std::vector<std::string> kill_calls() const {
    std::vector<std::string> out;
    for (const auto& line : stub_calls())
      if (line.starts_with("kill")) out.push_back(line);
    return out;
  }
};

// A usable pid decides whether there is any result. A version that is missing or not a string only
// leaves the version empty, while a negative, fractional or quoted pid discards the whole record.
// 4294967338 is 2^32 + 42, so it reads as 42.
TEST(BridgeInfo, ReadsPidAndVersion) {
  char tmpl[] = "/tmp/bridge-info-XXXXXX";
  const fs::path file = fs::path(mkdtemp(tmpl)) / "bridge.json";
  struct Case {
    const char* text;
    std::optional<std::uint32_t> pid;
    std::optional<std::string> version;
  };
  for (const auto& c :
       {Case{R"({"pid":42,"version":"1.0.0"})", 42, "1.0.0"}, Case{R"({"pid":42})", 42, std::nullopt},
        Case{R"({"pid":42,"version":3})", 42, std::nullopt},
        Case{R"({"pid":4294967338})", 42, std::nullopt},  // the low 32 bits
        Case{R"({"pid":0})", 0, std::nullopt}, Case{R"({"pid":-1})", std::nullopt, std::nullopt},
        Case{R"({"pid":4.5})", std::nullopt, std::nullopt},
        Case{R"({"pid":"42"})", std::nullopt, std::nullopt}, Case{"[42]", std::nullopt, std::nullopt},
        Case{"not json", std::nullopt, std::nullopt}}) {
    testenv::SupervisorTest::write(file, c.text);
    const auto info = gb::read_bridge_info(file);
    ASSERT_EQ(info.has_value(), c.pid.has_value()) << c.text;
    if (info) {
      EXPECT_EQ(info->pid, *c.pid) << c.text;
      EXPECT_EQ(info->version, c.version) << c.text;
    }
  }
  fs::remove_all(file.parent_path());
  // The file went with its directory, and a missing file gives no result, not an exception.
  EXPECT_FALSE(gb::read_bridge_info(file));
}

// A command line counts as a bridge when an argument after the program names a script inside the
// package. Relative paths are resolved against the process's working directory, and options such
// as "--inspect" are passed over. The path with ".." begins with the package's path as text but
// leads to a sibling directory, so comparing raw strings would wrongly accept it.
TEST(BridgeCommandLine, RunsAScriptOfThePackage) {
  const fs::path pkg = "/home/u/.tidaro/skills/tidaro-chrome";
  struct Case {
    std::vector<std::string> args;
    fs::path cwd;
    bool bridge;
  };
  for (const auto& c : std::vector<Case>{
           {{"/rt/node", (pkg / "src/cli.js").string(), "bridge"}, "/", true},
           {{"node", "src/cli.js", "bridge"}, pkg, true},
           {{"node", "--inspect", "./src/bridge.js"}, pkg, true},
           {{"/usr/bin/sleep", "1000"}, "/", false},
           {{"node", "/other/tidaro-chrome/src/cli.js", "bridge"}, "/", false},
           {{"node", (pkg / "../tidaro-chrome-evil/src/cli.js").string()}, "/", false},
           {{(pkg / "src/cli.js").string()}, "/", false},  // only the program itself
           {{}, "/", false},
       })
    EXPECT_EQ(gb::cmdline_runs_package(c.args, c.cwd, pkg), c.bridge) << (c.args.size() > 1 ? c.args[1] : "");
}

// The first call has Node but no package, the second a package but no Node. Only the second is an
// error; a package that is not installed is a normal answer.
TEST_F(BridgeTest, NotInstalledAndNoNode) {
  EXPECT_EQ(ensure(), (Json{{"ok", true}, {"started", false}, {"reason", "not-installed"}}));
  gb::install_tidaro_chrome();
  fs::remove(runtime() / "node" / "bin" / "node");
  EXPECT_EQ(ensure(), (Json{{"error", "找不到内置 node"}}));
}

TEST_F(BridgeTest, StartsABridgeThenLeavesTheCurrentOneAlone) {
  gb::install_tidaro_chrome();
  EXPECT_EQ(ensure(), (Json{{"ok", true}, {"started", true}, {"dir", installed().string()}}));
  const auto bridge = running_bridge();
  ASSERT_TRUE(bridge) << "the doctor brought no bridge up";
  EXPECT_EQ(bridge->version, "1.0.0");
  // The recorded bridge is alive and has the current version, so the second call returns its pid
  // and starts nothing.
  EXPECT_EQ(ensure(),
            (Json{{"ok", true}, {"started", false}, {"reason", "already-running"}, {"pid", bridge->pid}}));
  EXPECT_TRUE(kill_calls().empty());
}

// Each round first starts a bridge with an older version or none, then lets ensure replace it. A
// missing version counts as different and is logged as "?".
TEST_F(BridgeTest, ABridgeOfAnotherVersionIsEndedAndReplaced) {
  gb::install_tidaro_chrome();
  struct Case {
    Json recorded;  // the old bridge's "version" (null: none)
    std::string shown;
  };
  for (const auto& c : {Case{"0.9.0", "0.9.0"}, Case{nullptr, "?"}}) {
    write_chrome_control({{"bridge", {{"version", c.recorded}}}});
    fs::remove(gb::bridge_file());  // a bridge of the previous round runs on unrecorded
    ensure();
    const auto old = running_bridge();
    ASSERT_TRUE(old);
    ASSERT_EQ(old->version, c.recorded.is_null() ? std::nullopt : std::optional<std::string>(c.recorded));

    // With the override gone, the replacement reports its normal version, 1.0.0.
    write_chrome_control(Json::object());
    // The old process has to end for the last check of the round, so its pid is given to the stub
    // before ensure sends the signal.
    set_env("STUB_KILL_FORWARD_PIDS", std::to_string(old->pid));
    EXPECT_EQ(ensure()["started"], true);
    EXPECT_TRUE(logged(spdlog::level::info, "ensure_tidaro_chrome_bridge: 桥版本 " + c.shown +
                                                " != 1.0.0，换代中（pid " + std::to_string(old->pid) + "）"));
    EXPECT_EQ(kill_calls().back(), "kill -TERM " + std::to_string(old->pid));
    // The file may still name the old bridge for a moment, so the wait passes over that pid.
    const auto fresh = running_bridge(old->pid);
    ASSERT_TRUE(fresh);
    EXPECT_EQ(fresh->version, "1.0.0");
    // A process may outlive its signal for a short time, so its end is polled for.
    EXPECT_TRUE(testenv::eventually([&] { return !gateway::process_is_alive(old->pid); }));
  }
}

// The recorded pid is alive but belongs to sleep. Neither the current version nor an older one may
// make it pass for a bridge: the first would suppress the start, the second would signal a
// stranger.
TEST_F(BridgeTest, AStaleFileNamingAnotherProgramSignalsNothing) {
  gb::install_tidaro_chrome();
  testenv::Child other({"/bin/sleep", "1000"});
  for (const char* version : {"1.0.0", "0.1.0"}) {
    write_bridge_json({{"pid", other.pid()}, {"version", version}});
    EXPECT_EQ(ensure()["started"], true) << version;
    // Waits for a bridge other than sleep, whose pid the file held before ensure ran.
    ASSERT_TRUE(running_bridge(other.pid()));
  }
  EXPECT_TRUE(kill_calls().empty());
  EXPECT_TRUE(gateway::process_is_alive(other.pid()));
  EXPECT_TRUE(logged(spdlog::level::info, "ensure_tidaro_chrome_bridge: bridge.json 里的 pid " +
                                              std::to_string(other.pid()) + " 不是汐朵浏览器桥，按无桥处理"));
}

TEST_F(BridgeTest, ADeadPidIsNoBridge) {
  gb::install_tidaro_chrome();
  pid_t dead = 0;
  {
    // The inner scope ends the child object before its pid is recorded, and the version is current
    // so that only the dead process can cause a new start.
    testenv::Child gone({"/bin/true"});
    dead = gone.pid();
  }
  write_bridge_json({{"pid", dead}, {"version", "1.0.0"}});
  EXPECT_EQ(ensure()["started"], true);
  EXPECT_TRUE(running_bridge(static_cast<std::uint32_t>(dead)));
  EXPECT_TRUE(kill_calls().empty());
}

TEST_F(BridgeTest, ADoctorThatCannotStartIsReportedNotThrown) {
  gb::install_tidaro_chrome();
  // The path is a link to the system's Node, so it must be removed first; writing the script
  // through the link would hit the target.
  fs::remove(runtime() / "node" / "bin" / "node");
  testenv::SupervisorTest::write_script(runtime() / "node" / "bin" / "node", "exit 0");
  // The file exists but cannot be run, so this passes the check for a missing Node and fails at
  // the start itself.
  fs::permissions(runtime() / "node" / "bin" / "node", fs::perms::owner_read);  // not executable
  const Json answer = ensure();
  // The failure comes back as an ordinary answer with ok set to false, unlike the missing Node,
  // which yields only an error.
  EXPECT_EQ(answer["ok"], false);
  EXPECT_EQ(answer["started"], false);
  EXPECT_FALSE(answer["error"].get<std::string>().empty());
  EXPECT_TRUE(logged(spdlog::level::warn, "ensure_tidaro_chrome_bridge: 起桥失败（不致命）: " +
                                              answer["error"].get<std::string>()));
}

}  // namespace
