/*
 * Checks where the supervisor looks for its directories and programs, by changing the environment,
 * the files on disk or the injected system paths and then asking the path functions again. The
 * shared fixture has already pointed HOME, OPENCLAW_HOME and the executable's path into a
 * temporary tree, so expectations are built from its home, oc_home and root. The table cases of
 * one test share a single fixture, so each loop has to undo or overwrite what the case before it
 * left behind.
 */
#include "gateway/supervisor/paths.h"
#include "gateway/supervisor/system_paths.h"
#include "test_env.h"

namespace {

using testenv::SupervisorTest;
using PathsTest = SupervisorTest;

TEST_F(PathsTest, OpenclawHomeFollowsTheVariableTrimmedOrFallsBackToHome) {
  struct Case {
    std::optional<std::string> value;
    std::string expected;  // "$HOME" stands for the test's home
  };
  const Case cases[] = {
      {"  /data/oc \t", "/data/oc/.openclaw"},
      {"/data/oc", "/data/oc/.openclaw"},
      {"   ", "$HOME/.openclaw"},
      {"", "$HOME/.openclaw"},
      {std::nullopt, "$HOME/.openclaw"},
  };
  for (const auto& c : cases) {
    set_env("OPENCLAW_HOME", c.value);
    std::string expected = c.expected;
    // rfind from position 0 matches only a prefix. "$HOME" is five characters long, so
    // "$HOME/.openclaw" keeps "/.openclaw" and gets the test's home in front.
    if (expected.rfind("$HOME", 0) == 0) expected = home.string() + expected.substr(5);
    EXPECT_EQ(gateway::openclaw_home(), fs::path(expected)) << c.value.value_or("<unset>");
  }
}

TEST_F(PathsTest, DataDirectoryAndConfigPathSitWhereExpected) {
  EXPECT_EQ(gateway::tidaro_data_dir(), home / ".tidaro");
  EXPECT_EQ(gateway::openclaw_json_path(), oc_home / "openclaw.json");
}

TEST_F(PathsTest, RuntimeDirectoryBesideExecutableOrInLibTidaro) {
  struct Case {
    const char* name;
    std::vector<std::string> dirs;  // created below root
    std::vector<std::string> files;
    std::optional<std::string> expected;
  };
  const Case cases[] = {
      {"beside the executable wins", {"usr/bin/runtime", "usr/lib/tidaro/runtime"}, {}, "usr/bin/runtime"},
      {"lib/tidaro below the parent", {"usr/lib/tidaro/runtime"}, {}, "usr/lib/tidaro/runtime"},
      {"a file named runtime is not a directory", {}, {"usr/bin/runtime"}, std::nullopt},
      {"nothing", {}, {}, std::nullopt},
  };
  for (const auto& c : cases) {
    const fs::path world = root / "world";
    // Without this the usr/bin/runtime made by the first case would also satisfy the later ones.
    fs::remove_all(world);
    for (const auto& d : c.dirs) fs::create_directories(world / d);
    for (const auto& f : c.files) write(world / f, "x");
    auto paths = gateway::system_paths();
    // The executable itself is not created. Its path alone leads to the two candidates,
    // usr/bin/runtime and usr/lib/tidaro/runtime.
    paths.self_exe = world / "usr/bin/tidaro";
    gateway::set_system_paths(paths);
    const auto got = gateway::bundled_runtime_dir();
    if (c.expected)
      EXPECT_EQ(got, std::optional<fs::path>(world / *c.expected)) << c.name;
    else
      EXPECT_EQ(got, std::nullopt) << c.name;
  }
}

TEST_F(PathsTest, NodeProgramMustBeARegularFile) {
  // The fixture's executable is root/app/bin/tidaro, which makes this the runtime directory beside
  // it.
  const fs::path rt = root / "app/bin/runtime";
  const fs::path node = rt / "node/bin/node";
  struct Case {
    const char* name;
    std::function<void()> make;
    bool found;
  };
  const Case cases[] = {
      {"regular file", [&] { write(node, "x"); }, true},
      {"directory", [&] { fs::create_directories(node); }, false},
      {"broken link",
       [&] {
         fs::create_directories(node.parent_path());
         // The target is not created, so the link dangles and following it finds no file.
         fs::create_symlink(root / "gone", node);
       },
       false},
      {"link to a regular file",
       [&] {
         write(root / "real-node", "x");
         fs::create_directories(node.parent_path());
         fs::create_symlink(root / "real-node", node);
       },
       true},
  };
  for (const auto& c : cases) {
    fs::remove_all(rt);
    fs::create_directories(rt);
    c.make();
    EXPECT_EQ(gateway::bundled_node_binary().has_value(), c.found) << c.name;
  }
}

TEST_F(PathsTest, PrivateDirectoryIsCreatedOwnerOnly) {
  // Neither a nor a/b exists yet, so the parents have to be made too.
  const fs::path dir = root / "a/b/private";
  ASSERT_TRUE(gateway::ensure_private_dir(dir));
  EXPECT_EQ(fs::status(dir).permissions() & fs::perms::all, fs::perms::owner_all);
  write(root / "file", "x");
  const auto over_a_file = gateway::ensure_private_dir(root / "file");
  ASSERT_FALSE(over_a_file);
  EXPECT_NE(over_a_file.error().os_code, 0);
}

}  // namespace
