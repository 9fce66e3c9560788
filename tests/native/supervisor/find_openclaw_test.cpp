/*
 * Checks the order in which find_openclaw_binary looks for the openclaw program and which answers
 * it accepts. Programs are installed below the test's own folders, while stubs replace the shells
 * and which, answer with what the STUB_ variables hold and record how they were called. The search
 * ends at the first place that names an existing program and logs where that was; without a hit it
 * returns nothing and logs a warning.
 */
#include "gateway/supervisor/find_openclaw.h"
#include "test_env.h"

namespace {

class FindOpenclawTest : public testenv::SupervisorTest {
 protected:
  void SetUp() override {
    SupervisorTest::SetUp();
    use_stubs({"sh", "bash", "zsh", "which"});
  }
  // An installed program at p.
  fs::path install(const fs::path& p) {
    write_script(p, "exit 0");
    return p;
  }
};

TEST_F(FindOpenclawTest, PlacesAreTriedInOrder) {
  // Every place holds a program; each round checks the answer and then removes that place.
  struct Place {
    fs::path answer;
    std::string log;
    std::function<void()> remove;
  };
  const fs::path rt = root / "app/bin/runtime";
  std::vector<Place> places;
  // Both helpers append to places, so they have to be called in the search order. The stored
  // functions capture by value because they run after the helper has returned.
  auto file_place = [&](const fs::path& p, const std::string& text) {
    install(p);
    places.push_back({p, text + p.string(), [p] { fs::remove(p); }});
  };
  auto shell_place = [&](const char* var, const fs::path& p, const std::string& text) {
    install(p);
    // The padding shows that an answer gets trimmed. Taking the place out leaves the program on
    // disk and blanks the shell's answer, so white space alone must count as no answer.
    set_env(var, "  " + p.string() + "\n");
    places.push_back({p, text + p.string(), [this, var] { set_env(var, " \n"); }});
  };
  file_place(rt / "bin/openclaw", "Found bundled openclaw: ");
  set_env("PATH", bin.string() + ":" + (root / "path-dir").string());
  file_place(root / "path-dir/openclaw", "Found openclaw in PATH: ");
  shell_place("STUB_SH_OUT", root / "via-sh/openclaw", "Found openclaw via shell (sh): ");
  shell_place("STUB_BASH_OUT", root / "via-bash/openclaw", "Found openclaw via shell (bash): ");
  shell_place("STUB_ZSH_OUT", root / "via-zsh/openclaw", "Found openclaw via shell (zsh): ");
  file_place(root / "fixed/a/openclaw", "Found openclaw at: ");
  file_place(root / "fixed/b/openclaw", "Found openclaw at: ");
  shell_place("STUB_WHICH_OUT", root / "via-which/openclaw", "Found openclaw via which: ");
  file_place(home / ".nvm/versions/node/v20/bin/openclaw", "Found openclaw via nvm: ");
  file_place(home / ".local/share/fnm/aliases/default/bin/openclaw", "Found openclaw via fnm default: ");
  file_place(home / ".local/share/fnm/node-versions/v20/installation/bin/openclaw",
             "Found openclaw via fnm: ");
  file_place(home / ".volta/bin/openclaw", "Found openclaw via Volta: ");
  file_place(home / ".asdf/shims/openclaw", "Found openclaw via asdf: ");
  file_place(home / ".npm-global/bin/openclaw", "Found openclaw via npm global: ");
  shell_place("STUB_BASH_LOGIN_OUT", root / "login-bash/openclaw", "Found openclaw via login shell (bash): ");
  shell_place("STUB_ZSH_LOGIN_OUT", root / "login-zsh/openclaw", "Found openclaw via login shell (zsh): ");

  // The places are all filled before the first round, so an answer proves precedence over
  // everything still installed after it. In round two the bundled file is gone and path-dir wins
  // over the fourteen places left.
  for (const auto& place : places) {
    EXPECT_EQ(gateway::find_openclaw_binary(), std::optional<fs::path>(place.answer));
    EXPECT_EQ(logs().back().level, spdlog::level::info);
    EXPECT_EQ(logs().back().text, place.log);
    place.remove();
  }
  EXPECT_EQ(gateway::find_openclaw_binary(), std::nullopt);
  EXPECT_EQ(logs().back().level, spdlog::level::warn);
  EXPECT_EQ(logs().back().text,
            "openclaw binary not found (searched PATH, homebrew, which, nvm, fnm, volta, asdf, "
            "npm-global, login shell)");
}

TEST_F(FindOpenclawTest, ShellsAreAskedWithTheirLookupCommand) {
  gateway::find_openclaw_binary();
  // With nothing installed, each of these programs is asked in turn. The echo makes the command
  // end with status 0 even when which finds nothing.
  const std::string cmd = "-c which openclaw 2>/dev/null || echo ''";
  EXPECT_EQ(stub_calls(), (std::vector<std::string>{"sh " + cmd, "bash " + cmd, "zsh " + cmd,
                                                    "which openclaw", "bash -l " + cmd, "zsh -l " + cmd}));
}

TEST_F(FindOpenclawTest, NodeAndScriptWithoutLauncherAreOnlyLogged) {
  const fs::path rt = root / "app/bin/runtime";
  install(rt / "node/bin/node");
  write(rt / "openclaw/openclaw.mjs", "");
  // Node and the script are both there but rt/bin/openclaw is not, so the pair is logged and not
  // returned as an answer.
  EXPECT_EQ(gateway::find_openclaw_binary(), std::nullopt);
  EXPECT_TRUE(logged(spdlog::level::info,
                     "Found bundled Node.js + OpenClaw (no shim): " + (rt / "node/bin/node").string() + " " +
                         (rt / "openclaw/openclaw.mjs").string()));
}

TEST_F(FindOpenclawTest, EmptyPathEntryMeansTheWorkingDirectory) {
  fs::current_path(root);
  // The double colon makes an empty entry between a and b. Its hit comes back as the relative name
  // openclaw, ahead of b but behind a, as the last check shows by filling a.
  set_env("PATH", (root / "a").string() + "::" + (root / "b").string());
  install(root / "b/openclaw");
  install(root / "openclaw");
  EXPECT_EQ(gateway::find_openclaw_binary(), std::optional<fs::path>("openclaw"));
  fs::remove(root / "openclaw");
  EXPECT_EQ(gateway::find_openclaw_binary(), std::optional<fs::path>(root / "b/openclaw"));
  install(root / "a/openclaw");
  EXPECT_EQ(gateway::find_openclaw_binary(), std::optional<fs::path>(root / "a/openclaw"));
}

TEST_F(FindOpenclawTest, AnswerNamingNothingIsNoHit) {
  // A path to a missing file and bytes that are not valid UTF-8 are both passed over without an
  // error.
  set_env("STUB_SH_OUT", (root / "absent/openclaw").string());
  set_env("STUB_WHICH_OUT", "\xff\xfe");
  EXPECT_EQ(gateway::find_openclaw_binary(), std::nullopt);
}

TEST_F(FindOpenclawTest, WhichAnswerUsesItsFirstLine) {
  const fs::path p = install(root / "w/openclaw");
  // Cut at the newline, the first line still has a space on both sides and a carriage return,
  // which must all go before it can serve as a path.
  set_env("STUB_WHICH_OUT", " " + p.string() + " \r\n/other/openclaw\n");
  EXPECT_EQ(gateway::find_openclaw_binary(), std::optional<fs::path>(p));
}

}  // namespace
