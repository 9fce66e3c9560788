// The agent file, skill and model commands.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "agents_env.h"
#include "gateway/agents/agent_files.h"
#include "gateway/agents/agent_model.h"
#include "gateway/agents/path_component.h"
#include "gateway/connection/frames.h"

namespace {

namespace ga = gateway::agents;
using agents_test::AgentsTest;
using core::Json;

class AgentFilesTest : public AgentsTest {
 protected:
  // A client that was given no outgoing channel. Commands that need the gateway then fail with
  // their "not connected" text instead of sending a frame.
  std::shared_ptr<gateway::connection::GatewayClient> offline =
      std::make_shared<gateway::connection::GatewayClient>();

  // Runs the command as a task and returns its value or its error text. Without a client the
  // offline one is used, so a test that passes none also proves that the local path was enough.
  // The lambda captures by copy, so it does not depend on the references passed in.
  connection_test::Result<std::string> read_file(
      const std::string& id, const std::string& type,
      std::shared_ptr<gateway::connection::GatewayClient> client = {}) {
    if (!client) client = offline;
    return agents_test::run<std::string>([=] { return ga::read_openclaw_agent_file(client, id, type); });
  }
  connection_test::Result<std::string> write_agent_file(
      const std::string& id, const std::string& type, const std::string& content,
      std::shared_ptr<gateway::connection::GatewayClient> client = {}) {
    if (!client) client = offline;
    return agents_test::run<std::string>(
        [=] { return ga::write_openclaw_agent_file(client, id, type, content); });
  }
  connection_test::Result<std::string> write_skill(const std::string& id, const std::string& skill,
                                                   const std::string& content) {
    return agents_test::run<std::string>([=] { return ga::write_openclaw_agent_skill(id, skill, content); });
  }
  // Where an agent's files lie: the id is one folder below workspace, which is why it must be a
  // single path component.
  fs::path workspace(const std::string& id) const { return oc_home / "workspace" / id; }
};

TEST(PathComponent, Refusals) {
  for (const char* bad : {"", ".", "..", "a/b", "/abs", "../up", "tab\there", "nul\x7f"})
    EXPECT_FALSE(ga::check_path_component(bad, "Agent ID")) << bad;
  // The length is given because a plain literal would end at the NUL and test the valid name "a".
  EXPECT_FALSE(ga::check_path_component(std::string("a\0b", 3), "Agent ID"));
  // The second argument is the label that opens the message, so one check serves agent ids and
  // skill names alike.
  EXPECT_EQ(ga::check_path_component("a/b", "Skill 名称").error().text,
            "Skill 名称 不能含 /，必须是单个名称");
  // A leading dash is a valid file name and is refused only for names that go onto a command line,
  // where it could be read as an option.
  EXPECT_TRUE(ga::check_path_component("-x", "Agent ID"));
  EXPECT_EQ(ga::check_path_component("-x", "Agent ID", ga::OnCommandLine::Yes).error().text,
            "Agent ID 不能以 - 开头");
  // Only "." and ".." are special to the file system; three dots are an ordinary name, and so are
  // names outside ASCII.
  for (const char* good : {"sales", "...", "a.b", "销售", "x-"})
    EXPECT_TRUE(ga::check_path_component(good, "Agent ID")) << good;
}

TEST_F(AgentFilesTest, FileTypesAreMatchedExactly) {
  // Neither another case ("Identity") nor the file's own name ("IDENTITY.md") stands for the type.
  // The refused type is repeated as given, so the empty one leaves nothing after the colon.
  for (const char* type : {"agents", "Identity", "IDENTITY.md", ""})
    EXPECT_EQ(read_file("sales", type).error, std::string("Unknown file type: ") + type);
  EXPECT_EQ(write_agent_file("sales", "tools", "x").error, "Unknown file type: tools");
}

TEST_F(AgentFilesTest, IdsAndSkillNamesStayOnePathComponent) {
  // Lies where the id ".." would lead, one level above the workspace folders.
  write(oc_home / "secret.md", "secret");
  for (const char* id : {"..", "../..", "a/b", "."}) {
    EXPECT_FALSE(read_file(id, "identity").value) << id;
    EXPECT_FALSE(write_agent_file(id, "soul", "x").value) << id;
    EXPECT_FALSE(write_skill(id, "weather", "x").value) << id;
    // Here the id is valid and the skill name is the bad part, so both components have to be
    // checked.
    EXPECT_FALSE(write_skill("sales", id, "x").value) << id;
  }
  EXPECT_EQ(read(oc_home / "secret.md"), "secret");
  // No folder was made either, not even for the valid id "sales" with a bad skill name: the checks
  // come before the first directory is created.
  EXPECT_FALSE(fs::exists(oc_home / "workspace"));
}

TEST_F(AgentFilesTest, LocalFilesAreReadAndWrittenWithoutTheGateway) {
  auto gw = agents_test::connected_client();
  write(workspace("sales") / "IDENTITY.md", "# 我是销售\n");
  EXPECT_EQ(read_file("sales", "identity", gw.client).value, "# 我是销售\n");

  EXPECT_EQ(write_agent_file("fresh", "soul", "灵魂", gw.client).value, "ok");  // the workspace is created
  EXPECT_EQ(read(workspace("fresh") / "SOUL.md"), "灵魂");
  // This call uses the offline client: a local write that succeeds needs no connection.
  EXPECT_EQ(write_agent_file("fresh", "memory", "m2").value, "ok");
  EXPECT_EQ(read(workspace("fresh") / "MEMORY.md"), "m2");
  // The connected client was passed to a read and a write above, yet nothing was sent: the gateway
  // is a fallback, not a second copy of each write.
  EXPECT_TRUE(gw.frames().empty());
}

TEST_F(AgentFilesTest, MissingFilesFallBackToTheGateway) {
  EXPECT_EQ(read_file("sales", "memory").error,
            "无法读取 agent 文件 MEMORY.md：本地文件不存在且 Gateway 未连接");

  // Connected: the gateway is asked, and its answer's file content is the answer.
  auto gw = agents_test::connected_client();
  // read_file() blocks until the reply arrives, so the gateway's part has to be played from a
  // second thread.
  std::thread gateway_side([&] {
    // At most 3000 waits of 10 ms, about 30 seconds, so that join() below returns even when no
    // frame is ever sent.
    for (int i = 0; i < 3000; ++i) {
      if (auto text = gw.receiver->try_receive()) {
        const Json frame = Json::parse(*text);
        EXPECT_EQ(frame["method"], "agents.files.get");
        EXPECT_EQ(frame["params"], (Json{{"agentId", "sales"}, {"file", "memory"}}));
        // The request waits under its frame id. Taking it out of the pending table yields the
        // sender through which the blocked read gets its answer.
        if (auto reply = gw.client->take_pending(frame["id"]))
          reply->send(Json{{"file", {{"name", "MEMORY.md"}, {"content", "远端记忆"}}}});
        return;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  });
  EXPECT_EQ(read_file("sales", "memory", gw.client).value, "远端记忆");
  // The thread uses gw by reference and must end before gw is destroyed; a std::thread destroyed
  // while still joinable would also terminate the program.
  gateway_side.join();
}

TEST_F(AgentFilesTest, AFailedLocalWriteFallsBackToTheGateway) {
  // A regular file at the workspace path makes the local write fail without relying on
  // permissions, which would not stop a test run as root.
  write(oc_home / "workspace" / "sales", "a file where the workspace should be");
  EXPECT_EQ(write_agent_file("sales", "identity", "x").error,
            "无法写入 agent 文件 IDENTITY.md：本地写入失败且 Gateway 未连接");
  auto gw = agents_test::connected_client();
  // "ok" comes back although nobody answers the frame: the fallback write counts as done once the
  // frame is queued.
  EXPECT_EQ(write_agent_file("sales", "identity", "新身份", gw.client).value, "ok");
  const auto frames = gw.frames();
  ASSERT_EQ(frames.size(), 1u);
  EXPECT_EQ(frames[0]["method"], "agents.files.set");
  EXPECT_EQ(frames[0]["params"], (Json{{"agentId", "sales"}, {"file", "identity"}, {"content", "新身份"}}));
  EXPECT_FALSE(gw.client->is_pending(frames[0]["id"])) << "nobody waits for this answer";
}

TEST_F(AgentFilesTest, SkillsLandInTheirOwnFolderAndAreReplaced) {
  EXPECT_EQ(write_skill("sales", "weather", "v1").value, "ok");
  EXPECT_EQ(write_skill("sales", "weather", "v2").value, "ok");
  EXPECT_EQ(read(workspace("sales") / "skills" / "weather" / "SKILL.md"), "v2");
  // A file named skills makes it impossible to create skills/weather below it.
  write(workspace("blocked") / "skills", "not a folder");
  // Only the beginning is compared, because the rest is the reason for the failure.
  EXPECT_TRUE(write_skill("blocked", "weather", "x").error.starts_with("创建 skill 目录失败: "))
      << write_skill("blocked", "weather", "x").error;
}

class AgentModelTest : public AgentsTest {};

TEST_F(AgentModelTest, ReadsTheAgentsModelElseTheDefault) {
  // The entries cover the shapes a model can take: an object with primary, a bare string, an empty
  // primary, null, and no model key at all.
  write_config({{"agents",
                 {{"defaults", {{"model", {{"primary", "zhipu/glm-4"}}}}},
                  {"entries",
                   {{"sales", {{"model", {{"primary", "openai/gpt-4o"}}}}},
                    {"plain", {{"model", "anthropic/claude"}}},
                    {"blank", {{"model", {{"primary", ""}}}}},
                    {"nulled", {{"model", nullptr}}},
                    {"named", {{"name", "n"}}}}}}}});
  struct Case {
    const char* id;
    Json model;
    bool overridden;
  };
  // overridden tells whether the entry has a model key, not whether that key holds a usable model:
  // "blank" and "nulled" are overridden yet fall back to zhipu/glm-4, while "named" has no key and
  // is not. "Sales" finds the entry "sales", so the id is matched in lower case too.
  for (const auto& c : {Case{"sales", "openai/gpt-4o", true}, Case{"Sales", "openai/gpt-4o", true},
                        Case{"plain", "anthropic/claude", true}, Case{"blank", "zhipu/glm-4", true},
                        Case{"nulled", "zhipu/glm-4", true}, Case{"named", "zhipu/glm-4", false},
                        Case{"ghost", "zhipu/glm-4", false}})
    EXPECT_EQ(ga::get_agent_model(c.id), (Json{{"model", c.model}, {"overridden", c.overridden}})) << c.id;

  // Reading is lenient: a damaged configuration gives a null model and not an error, unlike
  // set_agent_model(), which refuses it.
  write(config_path(), "not json");
  EXPECT_EQ(ga::get_agent_model("sales"), (Json{{"model", nullptr}, {"overridden", false}}));
}

TEST_F(AgentModelTest, SetsTheModelKeepingTheRestOfTheEntry) {
  // The fallbacks are there to show that model is replaced as a whole: they are gone afterwards,
  // while name, agentDir and workspace stay.
  const Json entry = {{"name", "n"},
                      {"agentDir", "d"},
                      {"workspace", "w"},
                      {"model", {{"primary", "a/b"}, {"fallbacks", {"c/d"}}}}};
  write_config({{"agents", {{"entries", {{"sales", entry}}}}}, {"gateway", {{"auth", {{"token", "t"}}}}}});
  ::chmod(config_path().c_str(), 0600);
  // Provider and model id are joined with one slash, and the model id may contain slashes itself:
  // "openrouter" and "meta/llama-3" give "openrouter/meta/llama-3". "Sales" updates the existing
  // key "sales" and adds no second one.
  EXPECT_EQ(ga::set_agent_model("Sales", "openrouter", "meta/llama-3"), "ok");
  const Json c = config();
  EXPECT_EQ(c["agents"]["entries"]["sales"], (Json{{"name", "n"},
                                                   {"agentDir", "d"},
                                                   {"workspace", "w"},
                                                   {"model", {{"primary", "openrouter/meta/llama-3"}}}}));
  EXPECT_EQ(c["gateway"]["auth"]["token"], "t");
  // The file holds the gateway's token, so rewriting it must not widen the 0600 set above.
  EXPECT_EQ(fs::status(config_path()).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_TRUE(
      logged(spdlog::level::info, "reload_gateway: config written; gateway file watcher will hot-reload"));

  // An agent without an entry gets one that holds nothing but the model.
  EXPECT_EQ(ga::set_agent_model("ghost", "p", "m"), "ok");
  EXPECT_EQ(config()["agents"]["entries"]["ghost"], (Json{{"model", {{"primary", "p/m"}}}}));
}

// The test writes no configuration first, so set_agent_model() has to create it, with mode 0600 in
// a folder of mode 0700.
TEST_F(AgentModelTest, ANewConfigurationIsOwnerOnly) {
  EXPECT_EQ(ga::set_agent_model("sales", "p", "m"), "ok");
  EXPECT_EQ(fs::status(config_path()).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(fs::status(oc_home).permissions() & fs::perms::all, fs::perms::owner_all);
}

TEST_F(AgentModelTest, RefusalsChangeNothing) {
  // set_agent_model() throws directly and is not a task, so the error is caught with
  // command_error() and not with run().
  const auto error_of = agents_test::command_error;
  // The entry is a string: adding a model to it would mean discarding what is there, so the
  // command refuses.
  write_config({{"agents", {{"entries", {{"sales", "text"}}}}}});
  const std::string before = read(config_path());
  EXPECT_EQ(error_of([] { ga::set_agent_model("sales", "p", ""); }),
            "agent_id、provider 和 model_id 不能为空");
  EXPECT_EQ(error_of([] { ga::set_agent_model("", "p", "m"); }), "agent_id、provider 和 model_id 不能为空");
  EXPECT_EQ(error_of([] { ga::set_agent_model("sales", "p", "m"); }), "agent sales 的配置项不是对象，未修改");
  // Compared as text, since even rewriting the same JSON in another layout would count as a
  // change.
  EXPECT_EQ(read(config_path()), before);
  write(config_path(), "{ damaged");
  EXPECT_TRUE(
      error_of([] { ga::set_agent_model("sales", "p", "m"); }).starts_with("读取 openclaw.json 失败"));
  EXPECT_EQ(read(config_path()), "{ damaged");
  // Valid JSON but not an object, which is told apart from the unreadable file above by its own
  // message.
  write(config_path(), "[1]");
  EXPECT_EQ(error_of([] { ga::set_agent_model("sales", "p", "m"); }), "openclaw.json 的内容不是对象，未修改");
}

}  // namespace
