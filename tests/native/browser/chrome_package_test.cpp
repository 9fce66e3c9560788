// install_tidaro_chrome and its helpers.
#include <gtest/gtest.h>

#include "browser_env.h"
#include "core/command.h"
#include "gateway/browser/chrome_package.h"

namespace {

namespace gb = gateway::browser;
using browser_test::BrowserTest;
using core::Json;

// Runs an install that is expected to fail and hands back the error text, so a test can compare it
// with the exact message.
std::string install_error() {
  return agents_test::command_error([] { gb::install_tidaro_chrome(); });
}

using PackageTest = BrowserTest;

// Checks the answer, the copied files, the generated package.json, the dependency link and the
// folder mode after one install, then installs again over the result.
TEST_F(PackageTest, InstallsTheShippedPackage) {
  const Json answer = gb::install_tidaro_chrome();
  // "updated" does not mean that something changed: the repeated call at the end must return this
  // same object, with true again.
  EXPECT_EQ(answer, (Json{{"ok", true},
                          {"dir", installed().string()},
                          {"extensionDir", (installed() / "extension").string()},
                          {"version", "1.0.0"},
                          {"updated", true}}));
  EXPECT_EQ(read(installed() / "extension" / "manifest.json"),
            read(shipped() / "extension" / "manifest.json"));
  EXPECT_EQ(read(installed() / "src" / "cli.js"), read(shipped() / "src" / "cli.js"));
  EXPECT_TRUE(fs::exists(installed() / "docs" / "README.md"));
  EXPECT_TRUE(fs::exists(installed() / "LICENSE"));
  EXPECT_FALSE(fs::exists(installed() / "NOTICE.md"));
  // Compared byte for byte, so key order, two-space indentation and the final newline all count.
  // The version must agree with the one in the answer.
  EXPECT_EQ(
      read(installed() / "package.json"),
      "{\n  \"name\": \"tidaro-chrome\",\n  \"version\": \"1.0.0\",\n  \"private\": true,\n  \"type\": "
      "\"module\",\n"
      "  \"description\": \"汐朵浏览器控件 —— 让汐朵的机器人操控你自己的 Chrome\",\n  \"dependencies\": {\n"
      "    \"@modelcontextprotocol/sdk\": \"*\",\n    \"ws\": \"*\"\n  }\n}\n");
  // read_symlink gives the stored target without resolving it, so the link must hold exactly the
  // modules() path.
  EXPECT_EQ(fs::read_symlink(installed() / "node_modules"), modules());
  // The mask keeps the nine rwx bits; owner_all is 0700, so group and others get nothing.
  EXPECT_EQ(fs::status(home / ".tidaro").permissions() & fs::perms::all, fs::perms::owner_all);
  EXPECT_EQ(gb::install_tidaro_chrome(), answer) << "every call installs afresh with the same answer";
}

TEST_F(PackageTest, RefusesWithoutRuntimeOrPackage) {
  fs::remove_all(shipped());
  EXPECT_EQ(install_error(), "安装包里没有汐朵浏览器控件：" + shipped().string());
  // The package is still gone here, yet the message changes to the runtime one: the runtime is
  // looked for before the package.
  fs::remove_all(runtime());
  EXPECT_EQ(install_error(), "找不到内置 runtime 目录");
}

TEST_F(PackageTest, ReplacesWholeFoldersAndSkipsWhatTheShippedPackageLacks) {
  gb::install_tidaro_chrome();
  // One stray file for each fate: extension is replaced whole, docs will have no shipped
  // counterpart, and user-notes.txt lies outside the copied folders.
  write(installed() / "extension" / "stale.js", "old");
  write(installed() / "docs" / "old.md", "old docs");
  write(installed() / "user-notes.txt", "mine");
  fs::remove_all(shipped() / "docs");
  fs::create_symlink("/etc/hostname", shipped() / "extension" / "linked");
  gb::install_tidaro_chrome();
  EXPECT_FALSE(fs::exists(installed() / "extension" / "stale.js"));
  // symlink_status looks at the link itself. A plain exists() follows links, so it would also say
  // false for a copied link whose target is absent.
  EXPECT_FALSE(fs::exists(fs::symlink_status(installed() / "extension" / "linked")))
      << "links are not copied";
  EXPECT_EQ(read(installed() / "docs" / "old.md"), "old docs") << "a folder the package lacks stays";
  EXPECT_EQ(read(installed() / "user-notes.txt"), "mine");
}

TEST_F(PackageTest, OldFolderThatIsALinkIsRemovedNotFollowed) {
  // keep.js lies behind the link. If the install deleted or copied through the link instead of
  // removing it, this folder would be changed.
  write(root / "elsewhere" / "keep.js", "keep");
  fs::create_directories(installed());
  fs::create_directory_symlink(root / "elsewhere", installed() / "extension");
  gb::install_tidaro_chrome();
  EXPECT_FALSE(fs::is_symlink(installed() / "extension"));
  EXPECT_TRUE(fs::exists(installed() / "extension" / "manifest.json"));
  EXPECT_EQ(read(root / "elsewhere" / "keep.js"), "keep");
}

// Whatever stood at node_modules before, the call succeeds; it ends with a link to modules()
// unless a real folder was there, which is kept.
TEST_F(PackageTest, NodeModulesLink) {
  fs::create_directories(installed());
  struct Case {
    const char* name;
    std::function<void()> prepare;
    bool real_dir_stays;
  };
  const std::vector<Case> cases = {
      {"absent", [] {}, false},
      {"correct link", [&] { fs::create_directory_symlink(modules(), installed() / "node_modules"); }, false},
      {"link elsewhere", [&] { fs::create_directory_symlink(root, installed() / "node_modules"); }, false},
      {"real folder", [&] { write(installed() / "node_modules" / "own.js", "x"); }, true},
  };
  for (const auto& c : cases) {
    // remove_all on a symlink removes only the link, so modules() and root survive the reset
    // between cases.
    fs::remove_all(installed() / "node_modules");
    c.prepare();
    ASSERT_TRUE(gb::link_chrome_node_modules(installed())) << c.name;
    if (c.real_dir_stays) {
      EXPECT_TRUE(fs::exists(installed() / "node_modules" / "own.js")) << c.name;
    } else {
      // The "link elsewhere" case starts out pointing at root, so passing here means that the link
      // was replaced.
      EXPECT_EQ(fs::read_symlink(installed() / "node_modules"), modules()) << c.name;
    }
  }
  // With the dependency folder gone there is nothing to link to, and the error names that folder
  // rather than the requested location.
  fs::remove_all(modules());
  const auto missing = gb::link_chrome_node_modules(installed() / "other");
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error().text, "找不到依赖目录：" + modules().string());
}

TEST_F(PackageTest, MissingModulesOrVersionAreNotFatal) {
  fs::remove_all(modules());
  // The version is a number, not a string, so it cannot be used and the install falls back to
  // "0.0.0".
  write(shipped() / "extension" / "manifest.json", R"({"version": 2})");
  const Json answer = gb::install_tidaro_chrome();
  EXPECT_EQ(answer["ok"], true);
  EXPECT_EQ(answer["version"], "0.0.0");
  EXPECT_NE(read(installed() / "package.json").find("\"version\": \"0.0.0\""), std::string::npos);
  // The warning carries the same text that link_chrome_node_modules returns as its error, behind a
  // prefix that marks it as not fatal.
  EXPECT_TRUE(
      logged(spdlog::level::warn,
             "install_tidaro_chrome: 链 node_modules 失败（不致命）: 找不到依赖目录：" + modules().string()));
}

TEST(ChromePackage, VersionFromTheManifest) {
  // mkdtemp overwrites the X characters in place, so the template must be a writable array and not
  // a string literal.
  char tmpl[] = "/tmp/chrome-version-XXXXXX";
  const fs::path dir = mkdtemp(tmpl);
  struct Case {
    const char* manifest;
    std::optional<std::string> version;
  };
  for (const auto& c :
       {Case{R"({"version":"2.1.0"})", "2.1.0"}, Case{R"({"version":2})", std::nullopt},
        Case{"{}", std::nullopt}, Case{"not json", std::nullopt}, Case{nullptr, std::nullopt}}) {
    // Clears the previous manifest; otherwise the last case, which writes none, would read the one
    // before it.
    fs::remove_all(dir / "extension");
    if (c.manifest) testenv::SupervisorTest::write(dir / "extension" / "manifest.json", c.manifest);
    // A missing file, bad JSON, an absent key and a non-string version all give nullopt; the
    // "0.0.0" fallback belongs to the install, not to this function.
    EXPECT_EQ(gb::tidaro_chrome_version(dir), c.version) << (c.manifest ? c.manifest : "(none)");
  }
  fs::remove_all(dir);
}

}  // namespace
