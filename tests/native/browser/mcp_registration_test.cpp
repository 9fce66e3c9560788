// register_tidaro_chrome_mcp: the exact "mcp set" argument, which script it names, and its errors.
#include <gtest/gtest.h>

#include "browser_env.h"
#include "core/command.h"
#include "gateway/browser/chrome_package.h"
#include "gateway/browser/mcp_registration.h"

namespace {

namespace gb = gateway::browser;
using browser_test::BrowserTest;
using core::Json;

// Runs a registration that is expected to fail and returns its error text. The false argument is
// the value that the log line reports as "probe".
std::string register_error() {
  return agents_test::command_error([] { gb::register_tidaro_chrome_mcp(false); });
}

// Builds the expected "mcp set" argument as text. The calls are compared as strings, so "args"
// must come before "command" and no spaces may appear. Paths are pasted in without JSON escaping,
// which suits paths free of quotes and backslashes.
class McpTest : public BrowserTest {
 protected:
  fs::path node() const { return runtime() / "node" / "bin" / "node"; }
  std::string entry(const fs::path& script) const {
    return R"({"args":[")" + script.string() + R"(","mcp","--client","openclaw"],"command":")" +
           node().string() + R"("})";
  }
};

TEST_F(McpTest, SetsTheEntryForTheShippedScriptWhenNothingIsInstalled) {
  // This CLI succeeds but prints nothing, so "mcp list" shows no earlier entry and
  // alreadyRegistered is false.
  install_cli("exit 0");
  const Json answer = gb::register_tidaro_chrome_mcp(false);
  EXPECT_EQ(answer, (Json{{"ok", true},
                          {"name", "tidaro-chrome"},
                          {"command", node().string()},
                          {"script", (shipped() / "src" / "cli.js").string()},
                          {"alreadyRegistered", false}}));
  ASSERT_EQ(cli_calls().size(), 2u);
  EXPECT_EQ(cli_calls()[0], (std::vector<std::string>{"mcp", "list"}));
  EXPECT_EQ(cli_calls()[1],
            (std::vector<std::string>{"mcp", "set", "tidaro-chrome", entry(shipped() / "src" / "cli.js")}));
  // Without an installed copy the shipped script is the one registered, so the dependency link is
  // made in the shipped folder.
  EXPECT_EQ(fs::read_symlink(shipped() / "node_modules"), modules());
}

TEST_F(McpTest, TheInstalledCopyIsRegisteredAndAnEarlierRegistrationIsSetAgain) {
  gb::install_tidaro_chrome();
  // The script prints this row for every call; in reply to "mcp list" it reads as an existing
  // registration.
  install_cli("printf 'tidaro-chrome\\tnode cli.js mcp\\n'; exit 0");
  const Json answer = gb::register_tidaro_chrome_mcp(true);
  EXPECT_EQ(answer["alreadyRegistered"], true);
  EXPECT_EQ(answer["script"], (shipped() / "src" / "cli.js").string())
      << "the answer names the shipped script";
  // An existing entry does not cut the work short: "set" still runs after "list".
  ASSERT_EQ(cli_calls().size(), 2u);
  // Index 3 is the JSON entry after "mcp", "set" and the name. It points at the installed script,
  // although the answer names the shipped one.
  EXPECT_EQ(cli_calls()[1][3], entry(installed() / "src" / "cli.js"));
  EXPECT_TRUE(logged(spdlog::level::info, "register_tidaro_chrome_mcp: tidaro-chrome -> " +
                                              (shipped() / "src" / "cli.js").string() +
                                              " (already=true, probe=true)"));
}

TEST_F(McpTest, Failures) {
  // $2 is "set" only in the second call, so "list" succeeds and "set" exits with 2. The spaces and
  // newline around its stderr text must be trimmed from the message.
  install_cli("[ \"$2\" = set ] && { printf '  entry refused \\n' >&2; exit 2; }; exit 0");
  EXPECT_EQ(register_error(), "openclaw mcp set 失败（exit status: 2）：entry refused");
  // Nothing removed is put back, so each new message overrides the earlier causes. This fixes the
  // order of the checks: runtime, shipped script, node, CLI, and last the "set" call.
  fs::remove(runtime() / "bin" / "openclaw");
  EXPECT_EQ(register_error(), "找不到 openclaw CLI，无法注册 MCP server");
  fs::remove(runtime() / "node" / "bin" / "node");
  EXPECT_EQ(register_error(), "找不到内置 node");
  fs::remove(shipped() / "src" / "cli.js");
  EXPECT_EQ(register_error(),
            "找不到 " + (shipped() / "src" / "cli.js").string() + " —— 安装包里缺汐朵浏览器控件");
  fs::remove_all(runtime());
  EXPECT_EQ(register_error(), "找不到内置 runtime 目录");
}

TEST_F(McpTest, TheStandinGatewayStoresTheEntry) {
  install_standin_cli();
  write_config({{"gateway", {{"auth", {{"token", "t"}}}}}});
  gb::install_tidaro_chrome();
  EXPECT_EQ(gb::register_tidaro_chrome_mcp(false)["alreadyRegistered"], false);
  // The entry is parsed here, so the stored JSON value is compared rather than its text.
  EXPECT_EQ(config()["mcp"]["servers"]["tidaro-chrome"], Json::parse(entry(installed() / "src" / "cli.js")));
  // The second call finds the entry that the first one stored.
  EXPECT_EQ(gb::register_tidaro_chrome_mcp(false)["alreadyRegistered"], true);
}

}  // namespace
