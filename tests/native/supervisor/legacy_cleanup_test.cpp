/*
 * Runs the removal of older gateway installations against stub commands, so no real service or npm
 * package is touched. One part handles systemd units and their files, the other a package
 * installed globally through npm. Stubs record their command lines, and stub_calls returns them in
 * order, which lets the tests pin both the commands and their sequence. What was really removed is
 * then checked on disk and in the log.
 */
#include "gateway/supervisor/legacy_cleanup.h"
#include "test_env.h"

namespace {

using LegacyCleanupTest = testenv::SupervisorTest;

TEST_F(LegacyCleanupTest, UnitsAreStoppedDisabledAndTheirFilesRemoved) {
  use_stubs({"systemctl"});
  const fs::path etc_unit = root / "etc/systemd/system/openclaw.service";
  const fs::path user_unit = home / ".config/systemd/user/openclaw.service";
  write(etc_unit, "[Unit]");
  write(user_unit, "[Unit]");
  gateway::cleanup_legacy_gateway_linux();
  // The whole list is compared, so order counts: each unit is stopped before it is disabled.
  // openclaw-gateway gets both commands although no unit file for it was written here.
  EXPECT_EQ(stub_calls(),
            (std::vector<std::string>{"systemctl --user stop openclaw", "systemctl --user disable openclaw",
                                      "systemctl --user stop openclaw-gateway",
                                      "systemctl --user disable openclaw-gateway"}));
  EXPECT_FALSE(fs::exists(etc_unit));
  EXPECT_FALSE(fs::exists(user_unit));
  EXPECT_TRUE(logged(spdlog::level::info, "cleanup_legacy_gateway: removed " + etc_unit.string()));
  EXPECT_TRUE(logged(spdlog::level::info, "cleanup_legacy_gateway: removed " + user_unit.string()));
  // No file was placed at this path, so a removal must not be reported for it; the log names only
  // what was really deleted.
  EXPECT_FALSE(logged(spdlog::level::info, "cleanup_legacy_gateway: removed " +
                                               (root / "lib/systemd/system/openclaw.service").string()));
}

TEST_F(LegacyCleanupTest, NpmGlobalInstallationIsRemoved) {
  const fs::path npm_root = root / "npm-root";
  struct Case {
    const char* name;
    bool npm_present;
    std::string root_output;
    bool installed;
    std::vector<std::string> calls;
    bool removed_logged;
  };
  // The answer of "npm root -g" is trimmed before use: the first case ends in a newline, yet the
  // logged path has none. An answer of "undefined" or blanks names no directory, so the package
  // stays and npm is not asked to uninstall it.
  const Case cases[] = {
      {"installed", true, npm_root.string() + "\n", true, {"npm root -g", "npm uninstall -g openclaw"}, true},
      {"not installed", true, npm_root.string(), false, {"npm root -g"}, false},
      {"no prefix configured", true, "undefined\n", true, {"npm root -g"}, false},
      {"empty answer", true, "  ", true, {"npm root -g"}, false},
      {"npm missing", false, "", true, {}, false},
  };
  for (const auto& c : cases) {
    fs::remove_all(npm_root);
    // Stubs from the previous case would otherwise remain, and "npm missing" would still find one.
    for (const auto& e : fs::directory_iterator(bin)) fs::remove(e.path());
    std::error_code ec;
    fs::remove(stub_log, ec);
    if (c.npm_present) use_stubs({"npm"});
    set_env("STUB_NPM_ROOT_OUT", c.root_output);
    if (c.installed) write(npm_root / "openclaw/package.json", "{}");
    // The log grows across cases. Without this count, "not installed" would find the removal line
    // of the first case still at the end and take it for its own.
    const auto records_before = logs().size();

    gateway::cleanup_legacy_gateway();

    EXPECT_EQ(stub_calls(), c.calls) << c.name;
    const std::string line =
        "cleanup_legacy_gateway: removed npm global openclaw (" + (npm_root / "openclaw").string() + ")";
    EXPECT_EQ(logs().size() > records_before && logs().back().text == line, c.removed_logged) << c.name;
    if (c.removed_logged) {
      EXPECT_FALSE(fs::exists(npm_root / "openclaw")) << c.name;
    } else if (c.installed) {
      // Where npm gave no usable root, an existing package has to survive.
      EXPECT_TRUE(fs::exists(npm_root / "openclaw")) << c.name;
    }
  }
}

TEST_F(LegacyCleanupTest, RemovalDoesNotFollowALinkedInstallation) {
  use_stubs({"npm"});
  const fs::path npm_root = root / "npm-root";
  write(root / "source-tree/package.json", "{}");
  fs::create_directories(npm_root);
  fs::create_directory_symlink(root / "source-tree", npm_root / "openclaw");
  set_env("STUB_NPM_ROOT_OUT", npm_root.string());
  gateway::cleanup_legacy_gateway();
  // symlink_status looks at the link itself. A plain exists() follows it, and would report a
  // dangling link as absent.
  EXPECT_FALSE(fs::exists(fs::symlink_status(npm_root / "openclaw")));
  // Deleting through the link would have emptied the directory it points to, here a source tree.
  EXPECT_TRUE(fs::exists(root / "source-tree/package.json"));
}

}  // namespace
