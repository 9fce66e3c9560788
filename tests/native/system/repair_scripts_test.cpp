// The support directory's place, the action table, and the terminals tried in order. The
// terminal and bash stubs only log: no script runs here.
#include "system_test.h"

#include "gateway/supervisor/system_paths.h"
#include "gateway/system/repair_scripts.h"

namespace {

namespace fs = std::filesystem;

class RepairScriptsTest : public systest::SystemTest {
 protected:
  void SetUp() override {
    // The base must be set up first, since exe_dir is built from its `root`.
    SystemTest::SetUp();
    exe_dir = root / "app" / "bin";
    fs::create_directories(exe_dir);
  }
  void scripts(const fs::path& dir, std::initializer_list<const char*> names) {
    fs::create_directories(dir);
    // The content does not matter, because the stubs only log the path they are given.
    for (const char* n : names) write(dir / (std::string(n) + ".sh"), "echo repair\n");
  }
  core::Json status() { return gateway::cmd_get_support_status({}); }
  core::Outcome fix(const std::string& action) {
    return systest::run_sync(gateway::cmd_run_support_fix,
                             core::Invocation{"run_support_fix", core::Args(core::Json{{"action", action}})});
  }
  // The stub log's lines once `n` have arrived (the terminals start detached).
  std::vector<std::string> calls(std::size_t n) {
    // Whether the lines came is not reported here; the caller's comparison of the returned lines
    // shows it.
    testenv::eventually([&] { return stub_calls().size() >= n; });
    return stub_calls();
  }
  fs::path exe_dir;
};

// The places are filled from the lowest rank to the highest and none is removed, so each step
// shows the new directory winning over those already there.
TEST_F(RepairScriptsTest, TheDirectoryBesideTheExecutableWinsThenTheInstalledOneThenTheDataDirectory) {
  EXPECT_EQ(status(), (core::Json{{"available", false}, {"dir", nullptr}, {"actions", core::Json::array()}}));
  const auto r = fix("restart");
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().text, "未找到修复脚本目录（support）");

  scripts(data_dir / "support", {"fix-gateway-restart"});
  EXPECT_EQ(status().at("dir"), (data_dir / "support").string());
  scripts(root / "app" / "lib" / "tidaro" / "support", {"fix-gateway-medium"});  // /usr/bin + /usr/lib/tidaro/support
  EXPECT_EQ(status().at("dir"), (root / "app" / "lib" / "tidaro" / "support").string());
  fs::create_directory_symlink(root / "app" / "lib" / "tidaro" / "support", exe_dir / "support");
  EXPECT_EQ(status().at("dir"), (exe_dir / "support").string()) << "a link to a directory counts";
  EXPECT_EQ(status().at("actions"), core::Json({"medium"})) << "only the winning directory's scripts count";
}

// The scripts are created in another order than the one expected, and "unrelated" is left out, so
// the list follows the action table and not the directory.
TEST_F(RepairScriptsTest, ActionsAreTheScriptsPresentInTableOrder) {
  const fs::path dir = exe_dir / "support";
  scripts(dir, {"fix-minimax-401-key", "fix-gateway-restart", "unrelated"});
  fs::create_directories(dir / "fix-gateway-severe.sh");  // a directory is no script
  EXPECT_EQ(status(), (core::Json{{"available", true}, {"dir", dir.string()}, {"actions", {"restart", "key401"}}}));
  // In turn: a key in the wrong case, one whose script is a directory, one whose script is absent,
  // an empty key, and one shaped like a path. Keys must match the table exactly, and each refusal
  // repeats the key as given.
  for (const char* key : {"Restart", "severe", "medium", "", "../restart"}) {
    const auto r = fix(key);
    ASSERT_FALSE(r) << key;
    EXPECT_EQ(r.error().text, std::string("未找到动作对应的修复脚本：") + key);
  }
  EXPECT_TRUE(stub_calls().empty());
}

// The stub log keeps growing through the test, so each further call waits for one more line and
// looks at the last. Arguments are logged in brackets of their own, which shows where one ends and
// the next begins.
TEST_F(RepairScriptsTest, TerminalsAreTriedInOrder) {
  const fs::path dir = exe_dir / "support";
  scripts(dir, {"fix-gateway-restart"});
  const std::string script = (dir / "fix-gateway-restart.sh").string();

  use_stubs({"xterm"});
  auto r = fix("restart");
  ASSERT_TRUE(r) << r.error().text;
  EXPECT_EQ(*r, "已启动修复脚本，请在弹出的终端窗口里按提示操作。");
  EXPECT_EQ(calls(1), std::vector<std::string>{"xterm [-e] [bash] [" + script + "]"});

  // With both present konsole is taken, so it ranks before xfce4-terminal.
  use_stubs({"xfce4-terminal", "konsole"});
  ASSERT_TRUE(fix("restart"));
  EXPECT_EQ(calls(2).back(), "konsole [-e] [bash] [" + script + "]");
  use_stubs({"gnome-terminal"});
  ASSERT_TRUE(fix("restart"));
  // gnome-terminal takes the command after `--`, where the others here take `-e`.
  EXPECT_EQ(calls(3).back(), "gnome-terminal [--] [bash] [" + script + "]");
  use_stubs({"x-terminal-emulator"});
  ASSERT_TRUE(fix("restart"));
  EXPECT_EQ(calls(4).back(), "x-terminal-emulator [-e] [bash] [" + script + "]");
}

// xfce4-terminal reads the value of `-e` as a whole command line, so the script's path is quoted
// inside that single argument. The space in "my apps" would otherwise split the path in two.
TEST_F(RepairScriptsTest, TheXfceCommandIsOneQuotedArgument) {
  const fs::path dir = root / "my apps" / "bin";
  fs::create_directories(dir);
  gateway::SystemPaths paths = gateway::system_paths();
  // Only the executable's place changes, on a copy of the current paths; the support directory is
  // then looked for beside the new place.
  paths.self_exe = dir / "tidaro";
  gateway::set_system_paths(paths);
  scripts(dir / "support", {"fix-gateway-restart"});
  use_stubs({"xfce4-terminal"});
  ASSERT_TRUE(fix("restart"));
  EXPECT_EQ(calls(1), std::vector<std::string>{"xfce4-terminal [-e] [bash '" + (dir / "support").string() +
                                               "/fix-gateway-restart.sh']"});
}

// With no terminal to open, bash is started directly with the script as its argument.
TEST_F(RepairScriptsTest, WithoutAnyTerminalTheScriptRunsOnItsOwn) {
  scripts(exe_dir / "support", {"fix-openclaw-leftover"});
  use_stubs({"bash"});
  auto r = fix("leftover");
  ASSERT_TRUE(r) << r.error().text;
  EXPECT_EQ(calls(1), std::vector<std::string>{"bash " + (exe_dir / "support" / "fix-openclaw-leftover.sh").string()});

  // With bash gone as well nothing can be started, and the caller must get an error instead of the
  // success text. Its wording is left open.
  fs::remove(bin / "bash");
  r = fix("leftover");
  ASSERT_FALSE(r);
  EXPECT_FALSE(r.error().text.empty());
}

}  // namespace
