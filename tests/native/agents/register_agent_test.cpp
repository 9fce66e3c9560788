// register_openclaw_agent and delete_openclaw_agent: the id rule, the files laid out, the
// command line and the gateway fallback, the openclaw.json entry, and nothing left half-made.
#include <gtest/gtest.h>

#include "agents_env.h"
#include "gateway/agents/agent_id.h"
#include "gateway/agents/delete_agent.h"
#include "gateway/agents/register_agent.h"
#include "gateway/agents/workspace_templates.h"

namespace {

namespace ga = gateway::agents;
using agents_test::AgentsTest;
using core::Json;

const std::string kRuleText = "Agent ID 只能含字母/数字/下划线/连字符，首字符须字母或数字，最长 64";

class RegisterTest : public AgentsTest {
 protected:
  // Runs the registration with identity text made from the name. Without a client it gets one that
  // has no outgoing channel, so the gateway fallback is not available and the outcome depends on
  // the command line and the files alone.
  connection_test::Result<std::string> register_agent(
      const std::string& id, const std::string& name = "销售",
      std::shared_ptr<gateway::connection::GatewayClient> client = {}) {
    if (!client) client = std::make_shared<gateway::connection::GatewayClient>();
    return agents_test::run<std::string>(
        [=] { return ga::register_openclaw_agent(client, id, name, "# IDENTITY.md - " + name + "\n"); });
  }
  fs::path workspace(const std::string& id) const { return oc_home / "workspace" / id; }
};

// The id is trimmed first and checked afterwards, which is why white space alone gives the "empty"
// message and not the rule text.
TEST(AgentId, Rule) {
  struct Case {
    std::string raw;
    std::optional<std::string> id;  // nothing: refused
    const char* error = nullptr;
  };
  // The longest id allowed; the same text with one more letter, 65 in all, is refused below.
  const std::string l64(64, 'a');
  const std::vector<Case> cases = {
      {"  sales-01 \t", "sales-01"},
      {"\u3000Sales_2\u00a0", "Sales_2"},  // Unicode white space is trimmed too; case is kept
      {l64, l64},
      {l64 + "a", std::nullopt, kRuleText.c_str()},
      {"_sales", std::nullopt, kRuleText.c_str()},
      {"-sales", std::nullopt, kRuleText.c_str()},
      {"销售", std::nullopt, kRuleText.c_str()},
      {"a/b", std::nullopt, kRuleText.c_str()},
      {"a b", std::nullopt, kRuleText.c_str()},
      {"", std::nullopt, "Agent ID 不能为空"},
      {" \n ", std::nullopt, "Agent ID 不能为空"},
  };
  for (const auto& c : cases) {
    const auto r = ga::normalize_agent_id(c.raw);
    if (c.id) {
      ASSERT_TRUE(r) << c.raw << ": " << r.error().text;
      EXPECT_EQ(*r, *c.id);
    } else {
      ASSERT_FALSE(r) << c.raw;
      EXPECT_EQ(r.error().text, c.error);
    }
  }
}

TEST_F(RegisterTest, LaysOutFilesRunsTheCommandLineAndRecordsTheEntry) {
  // The script only logs its arguments and succeeds, so the files found below were made by the
  // registration itself.
  install_cli("exit 0");
  // The agents object has to be there already: without it the entry is not recorded, as
  // ConfigurationThatCannotTakeTheEntryIsNotWritten shows.
  write_config({{"agents", {{"entries", Json::object()}}}});
  // The id is trimmed to "sales-01", but the name keeps its trailing space, which shows up in the
  // files and in the entry.
  const auto r = register_agent(" sales-01 ", "销售 ");
  ASSERT_EQ(connection_test::error_of(r), "<no error>");
  EXPECT_EQ(*r.value, "sales-01");

  const fs::path ws = workspace("sales-01");
  EXPECT_EQ(read(ws / "IDENTITY.md"), "# IDENTITY.md - 销售 \n");
  EXPECT_EQ(read(ws / "SOUL.md"), "# SOUL.md — 销售 \n\n_由汐朵机器人自动创建。_\n");  // the name as given
  EXPECT_EQ(read(ws / "AGENTS.md"), ga::agents_md("销售 "));
  EXPECT_TRUE(read(ws / "AGENTS.md").starts_with("# AGENTS.md - 销售 \n\nYour workspace.\n"));
  EXPECT_TRUE(fs::is_directory(ws / "sessions"));
  EXPECT_FALSE(fs::exists(oc_home / "agents" / "sales-01")) << "no template: the command line makes these";

  const std::string agent_dir = (oc_home / "agents" / "sales-01" / "agent").string();
  ASSERT_EQ(cli_calls().size(), 1u);
  // The whole list is compared, since the order matters here: each path must follow its own
  // option.
  EXPECT_EQ(cli_calls()[0],
            (std::vector<std::string>{"agents", "add", "sales-01", "--workspace", ws.string(), "--agent-dir",
                                      agent_dir, "--non-interactive", "--json"}));
  EXPECT_EQ(config()["agents"]["entries"]["sales-01"],
            (Json{{"agentDir", agent_dir}, {"name", "销售 "}, {"workspace", ws.string()}}));
}

TEST_F(RegisterTest, TemplateFilesAreCopiedOnlyWhenAbsent) {
  install_cli("exit 0");
  // The main agent's folder serves as the template for new agents.
  const fs::path tmpl = oc_home / "agents" / "main" / "agent";
  write(tmpl / "models.json", "template models");
  write(tmpl / "auth-state.json", "template state");
  const fs::path agent_dir = oc_home / "agents" / "sales" / "agent";
  // Already present before the registration, so the template's copy must not replace it.
  write(agent_dir / "models.json", "own models");
  ASSERT_TRUE(register_agent("sales").value);
  EXPECT_EQ(read(agent_dir / "models.json"), "own models");
  EXPECT_EQ(read(agent_dir / "auth-state.json"), "template state");
  // The template has no such file; it is skipped without failing the registration.
  EXPECT_FALSE(fs::exists(agent_dir / "auth-profiles.json"));
  // With a template the agent's base folder is laid out here, sessions included; without one it is
  // left to the command line, as the test above shows.
  EXPECT_TRUE(fs::is_directory(oc_home / "agents" / "sales" / "sessions"));
  EXPECT_TRUE(logged(spdlog::level::info, "copied auth-state.json to sales/agent/"));
}

TEST_F(RegisterTest, CommandLineFailingWithTheGatewayConnectedSendsTwoFrames) {
  // The error text goes to stderr, from where it must reach the log line checked at the end.
  install_cli("echo 'no such command' >&2; exit 1");
  write_config({{"agents", {{"entries", Json::object()}}}});
  auto gw = agents_test::connected_client();
  const auto r = register_agent("sales", "销售", gw.client);
  ASSERT_EQ(connection_test::error_of(r), "<no error>");
  // Nobody answers these frames, and the registration has already returned success: queuing them
  // is enough.
  const auto frames = gw.frames();
  ASSERT_EQ(frames.size(), 2u);
  // The agent has to be created before its identity file can be set, so the order of the two
  // frames is part of the check.
  EXPECT_EQ(frames[0]["method"], "agents.create");
  EXPECT_EQ(frames[0]["params"], (Json{{"name", "sales"},
                                       {"workspace", workspace("sales").string()},
                                       {"agentDir", (oc_home / "agents" / "sales" / "agent").string()}}));
  EXPECT_EQ(frames[1]["method"], "agents.files.set");
  EXPECT_EQ(frames[1]["params"],
            (Json{{"agentId", "sales"}, {"name", "identity"}, {"content", "# IDENTITY.md - 销售\n"}}));
  // A reply is matched to its request by id, so the two must differ.
  EXPECT_NE(frames[0]["id"], frames[1]["id"]);
  EXPECT_TRUE(logged(spdlog::level::warn, "CLI fail (exit=exit status: 1): no such command\n"));
  // The entry is recorded on the fallback path as well, not only after the command line succeeded.
  EXPECT_TRUE(config()["agents"]["entries"].contains("sales"));
}

TEST_F(RegisterTest, NobodyTakingTheAgentLeavesNothingHalfMade) {
  install_cli("exit 1");
  // With a template present, files for the new agent are copied before the command line fails, so
  // there is something to clean up.
  write(oc_home / "agents" / "main" / "agent" / "models.json", "m");
  write_config({{"agents", {{"entries", Json::object()}}}});
  const std::string before = read(config_path());
  const auto r = register_agent("sales");  // no gateway connection
  EXPECT_EQ(r.error,
            "创建 agent sales 失败：openclaw agents add 失败（exit status: 1）；Gateway 未连接，也无法改由 "
            "Gateway 创建");
  // The entry is written only after somebody took the agent, so the configuration has nothing to
  // undo.
  EXPECT_EQ(read(config_path()), before);
  EXPECT_FALSE(fs::exists(workspace("sales")));
  EXPECT_FALSE(fs::exists(oc_home / "agents" / "sales"));
  // Cleaning up is limited to the new agent's folders; the template it copied from stays.
  EXPECT_TRUE(fs::exists(oc_home / "agents" / "main" / "agent" / "models.json"));
}

TEST_F(RegisterTest, ReRegisteringAKnownAgentWithoutCommandLineKeepsItsFolders) {
  // The key is "sales" and the id below is "Sales": the entry is found in lower case, while the
  // folder keeps the id's own case.
  write_config({{"agents", {{"entries", {{"sales", {{"name", "old"}}}}}}}});
  write(workspace("Sales") / "MEMORY.md", "remember");
  const auto r = register_agent("Sales");  // no command line, no gateway; the agent is known
  // For a known agent the failure of both ways is not an error, and the clean-up of the previous
  // test must not run, or it would delete the agent's memory.
  ASSERT_EQ(connection_test::error_of(r), "<no error>");
  EXPECT_EQ(read(workspace("Sales") / "MEMORY.md"), "remember");
  // An existing entry is left as it was: the name passed in does not replace "old".
  EXPECT_EQ(config()["agents"]["entries"]["sales"], (Json{{"name", "old"}}));
}

TEST_F(RegisterTest, KeyCollisions) {
  install_cli("exit 0");
  // blocked means that an existing key already stands for the id, so no entry is added.
  struct Case {
    const char* existing;
    const char* id;
    bool blocked;
  };
  // A key blocks when it equals the id or the id in lower case. "SALES" therefore blocks "SALES"
  // but not "Sales", which is looked up as "Sales" and "sales" and matches neither.
  for (const auto& c :
       {Case{"sales", "sales", true}, Case{"sales", "Sales", true}, Case{"sales", "SALES", true},
        Case{"SALES", "SALES", true}, Case{"SALES", "Sales", false}, Case{"SALES", "sales", false}}) {
    write_config({{"agents", {{"entries", {{c.existing, {{"name", "x"}}}}}}}});
    const auto r = register_agent(c.id);
    ASSERT_EQ(connection_test::error_of(r), "<no error>") << c.existing << " / " << c.id;
    const Json entries = config()["agents"]["entries"];
    // A blocked id leaves the one existing entry; otherwise the new one makes two.
    EXPECT_EQ(entries.size(), c.blocked ? 1u : 2u) << c.existing << " / " << c.id << ": " << entries.dump();
    if (!c.blocked) {
      EXPECT_TRUE(entries.contains("sales")) << "stored under the folded key";
    }
  }
}

TEST_F(RegisterTest, ConfigurationThatCannotTakeTheEntryIsNotWritten) {
  install_cli("exit 0");
  struct Case {
    const char* text;
    const char* warning;
  };
  const std::string no_agents = "register_openclaw_agent: openclaw.json 顶层结构异常，拒写 agent sales (" +
                                config_path().string() + " 已被 server/clobbered 备份保护)";
  // The first two texts lack a usable agents object and share a warning. The third has one, but
  // its entry "x" is a string, and that alone stops the write.
  for (const auto& c : {Case{"{\"gateway\":{}}", no_agents.c_str()}, Case{"not json", no_agents.c_str()},
                        Case{"{\"agents\":{\"entries\":{\"x\":\"text\"}}}",
                             "register_openclaw_agent: entry 不是 object，跳过写盘"}}) {
    write(config_path(), c.text);
    const auto r = register_agent("sales");
    // The agent itself was created, so a configuration that cannot be updated costs a warning and
    // not the registration.
    ASSERT_EQ(connection_test::error_of(r), "<no error>") << c.text;
    EXPECT_EQ(read(config_path()), c.text);
    EXPECT_TRUE(logged(spdlog::level::warn, c.warning)) << c.text;
  }
  // A missing file is not created either, and the registration still succeeds.
  fs::remove(config_path());
  ASSERT_TRUE(register_agent("sales").value);
  EXPECT_FALSE(fs::exists(config_path()));
}

TEST_F(RegisterTest, DeletionRefusesWhatIsNotOnePlainName) {
  install_cli("exit 0");
  // The place that the id "../x" would reach from the workspace folder.
  write(oc_home / "x", "outside");
  // The ids with a leading dash would be taken as options by the command line, which gets the id
  // as an argument of its own.
  for (const char* id : {"", ".", "..", "../x", "a/b", "-rf", "--force", "a\nb"}) {
    const auto r = agents_test::run<std::string>([id] { return ga::delete_openclaw_agent(id); });
    EXPECT_FALSE(r.value) << id;
    EXPECT_NE(r.error.find("Agent ID"), std::string::npos) << r.error;
  }
  // No call was logged, so the id is checked before the command line is started.
  EXPECT_TRUE(cli_calls().empty());
  EXPECT_TRUE(fs::exists(oc_home / "x"));
}

TEST_F(RegisterTest, DeletionThroughTheCommandLineOrByRemovingTheWorkspace) {
  auto remove = [](std::string id) {
    return agents_test::run<std::string>([id] { return ga::delete_openclaw_agent(id); });
  };
  // Success of the command line is enough for "deleted"; there is no workspace for "sales" at this
  // point.
  install_cli("exit 0");
  EXPECT_EQ(remove("sales").value, "deleted");
  EXPECT_EQ(cli_calls().back(), (std::vector<std::string>{"agents", "delete", "sales", "--force"}));

  // Now the command line fails, and what follows depends on whether a workspace exists: without
  // one the agent counts as unknown, with one it is deleted by removing the folder.
  install_cli("echo refused >&2; exit 1");
  EXPECT_EQ(remove("ghost").error, "agent ghost 不存在");
  EXPECT_TRUE(logged(spdlog::level::warn, "openclaw agents delete stderr: refused\n"));

  // The workspace goes; a link inside it is removed, not followed; the agent base stays.
  write(root / "elsewhere" / "keep.txt", "keep");
  write(workspace("sales") / "SOUL.md", "soul");
  // Following this link while removing the workspace would delete keep.txt, which lies outside it.
  fs::create_directory_symlink(root / "elsewhere", workspace("sales") / "linked");
  write(oc_home / "agents" / "sales" / "agent" / "models.json", "m");
  EXPECT_EQ(remove("sales").value, "deleted");
  EXPECT_FALSE(fs::exists(workspace("sales")));
  EXPECT_EQ(read(root / "elsewhere" / "keep.txt"), "keep");
  EXPECT_TRUE(fs::exists(oc_home / "agents" / "sales" / "agent" / "models.json"));

  // A workspace that is itself a link: the link goes, its target stays.
  fs::create_directories(oc_home / "workspace");
  fs::create_directory_symlink(root / "elsewhere", workspace("linked"));
  EXPECT_EQ(remove("linked").value, "deleted");
  // symlink_status() looks at the link itself; a plain exists() would follow it and answer for the
  // target.
  EXPECT_FALSE(fs::exists(fs::symlink_status(workspace("linked"))));
  EXPECT_EQ(read(root / "elsewhere" / "keep.txt"), "keep");
}

}  // namespace
