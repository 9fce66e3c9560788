// list_agents: its three sources in order, against the stand-in command line and gateway, and the
// parsing of each source's answer.
#include <gtest/gtest.h>

#include "agents_env.h"
#include "connect_support.h"
#include "gateway/agents/agent_list.h"
#include "standin_gateway.h"

namespace {

namespace ga = gateway::agents;
using agents_test::AgentsTest;
using core::Json;

const std::string kAllFailed =
    "无法获取 agent 列表：CLI、Gateway HTTP API 与 RPC 均不可用。请确认本机已安装 openclaw 命令行工具，或 "
    "Gateway "
    "已开启 OpenAI 兼容模式。";

class AgentListTest : public AgentsTest {
 protected:
  // A client connected to the stand-in gateway (its url also serves the HTTP stage).
  std::shared_ptr<gateway::connection::GatewayClient> connect(const agents_test::StandinGateway& gw) {
    auto client = connection_test::new_client();
    // The client emits its events for as long as its connection lives, past this call and past
    // the test (the gateway's config reloads, the close): the log they go to outlives them all.
    static connection_test::EventLog events;
    const auto connected = connection_test::connect(client, gw.url(), events, gw.port());
    EXPECT_EQ(connection_test::error_of(connected), "<no error>");
    return client;
  }
  Json list(std::shared_ptr<gateway::connection::GatewayClient> client, std::string* error = nullptr) {
    auto r = agents_test::run<Json>([client] { return ga::list_agents(client); });
    if (error) *error = r.error;
    return r.value.value_or(Json());
  }
  bool logged_info(const std::string& text) const { return logged(spdlog::level::info, text); }
};

TEST_F(AgentListTest, FallsThroughCommandLineModelListAndGatewayCall) {
  write_config({{"agents", {{"entries", {{"sales", {{"name", "Sales"}}}}}}}});
  install_standin_cli();
  agents_test::StandinGateway gw;
  ASSERT_NE(gw.port(), 0) << "stand-in gateway did not start";
  auto client = connect(gw);

  // 1. The command line answers: its JSON as it printed it (main first).
  Json agents = list(client);
  ASSERT_TRUE(agents.is_array()) << agents.dump();
  ASSERT_GE(agents.size(), 2u);
  EXPECT_EQ(agents[0]["id"], "main");
  EXPECT_TRUE(agents[0].contains("identityName"));
  EXPECT_TRUE(logged_info("list_agents: CLI returned " + std::to_string(agents.size()) + " agents"));

  // 2. The command line fails: the gateway's model list, reduced to {id, name}.
  write_control({{"cli", {{"agents list", {{"exitCode", 1}, {"stderr", "boom"}}}}}});
  agents = list(client);
  EXPECT_TRUE(logged(spdlog::level::warn, "openclaw agents list failed: boom"));
  ASSERT_TRUE(agents.is_array()) << agents.dump();
  for (const auto& a : agents) EXPECT_EQ(a.size(), 2u) << a.dump();
  EXPECT_NE(std::find(agents.begin(), agents.end(), Json{{"id", "sales"}, {"name", "Sales"}}), agents.end())
      << agents.dump();
  EXPECT_TRUE(
      logged_info("list_agents: trying HTTP API " + gw.url().replace(0, 5, "http://") + "/v1/models"));

  // 3. The model list fails too: the gateway call's `agents`.
  write_control(
      {{"cli", {{"agents list", {{"exitCode", 1}}}}}, {"http", {{"/v1/models", {{"status", 500}}}}}});
  agents = list(client);
  EXPECT_TRUE(logged(spdlog::level::warn, "list_agents: HTTP API returned status 500 Internal Server Error"));
  ASSERT_TRUE(agents.is_array()) << agents.dump();
  EXPECT_EQ(agents[0]["id"], "main");
  EXPECT_TRUE(agents[0].contains("workspace")) << "the call's elements are passed on unchanged";

  // 4. All three fail.
  write_control({{"cli", {{"agents list", {{"exitCode", 1}}}}},
                 {"http", {{"/v1/models", {{"status", 500}}}}},
                 {"methods", {{"agents.list", {{"error", "no agents here"}}}}}});
  std::string error;
  list(client, &error);
  EXPECT_EQ(error, kAllFailed);
}

TEST_F(AgentListTest, AModelListWithoutAgentsIsAnAnswerAndNoCallIsMade) {
  install_standin_cli();
  agents_test::StandinGateway gw;
  ASSERT_NE(gw.port(), 0);
  auto client = connect(gw);
  write_control({{"cli", {{"agents list", {{"exitCode", 1}}}}},
                 {"http", {{"/v1/models", {{"body", {{"object", "list"}}}}}}}});
  EXPECT_EQ(list(client), Json::array());
  EXPECT_FALSE(logged_info("list_agents: trying RPC agents.list"));
}

TEST_F(AgentListTest, NothingAnswersWithoutProgramListenerOrConnection) {
  auto client = std::make_shared<gateway::connection::GatewayClient>(
      gateway::connection::ConnectionParams{.url = "ws://127.0.0.1:1"});
  std::string error;
  list(client, &error);
  EXPECT_EQ(error, kAllFailed);
  EXPECT_TRUE(logged(spdlog::level::warn, "list_agents: RPC failed: Gateway not connected"));
}

TEST(AgentListParsing, CommandLineOutput) {
  struct Case {
    std::string output;
    std::optional<Json> expected;
  };
  const std::vector<Case> cases = {
      {"[{\"id\":\"a\"}]", Json::array({{{"id", "a"}}})},
      {"loading plugins...\n[{\"id\":\"a\"}]\ndone.\n", Json::array({{{"id", "a"}}})},
      {"{\"agents\":[]}", Json{{"agents", Json::array()}}},    // any JSON, unchanged
      {"[plugins] loaded\n[{\"id\":\"a\"}]\n", std::nullopt},  // the first "[" is a log tag
      {"] nothing [", std::nullopt},
      {"no json at all", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(ga::parse_cli_agent_list(c.output), c.expected) << c.output;
}

TEST_F(AgentListTest, LongInvalidOutputIsLoggedCutAtACharacterBoundary) {
  std::string output(199, 'x');
  output += "汐";  // bytes 199..201: byte 200 falls inside the character
  output += std::string(50, 'y');
  EXPECT_FALSE(ga::parse_cli_agent_list(output));
  EXPECT_TRUE(
      logged(spdlog::level::warn, "list_agents: CLI stdout not valid JSON: " + std::string(199, 'x')));
}

TEST(AgentListParsing, ModelListKeepsAgentModelsOnly) {
  const Json body = {{"data",
                      {{{"id", "openclaw/default"}, {"name", "default"}},
                       {{"id", "openclaw/sales"}, {"name", "Sales"}},
                       {{"id", "openclaw/x"}},
                       {{"id", "gpt-4o"}, {"name", "GPT"}},
                       {{"id", "openclaw/openclaw/y"}, {"name", 7}}}}};
  EXPECT_EQ(ga::agents_from_model_list(body), Json::parse(R"([
    {"id":"sales","name":"Sales"},{"id":"x","name":"openclaw/x"},{"id":"y","name":"openclaw/openclaw/y"}])"));
  EXPECT_EQ(ga::agents_from_model_list(Json{{"object", "list"}}), Json::array());
}

TEST(AgentListParsing, GatewayCallPayload) {
  EXPECT_EQ(ga::agents_from_rpc_payload(Json{{"agents", {{{"id", "a"}}}}}), Json::array({{{"id", "a"}}}));
  EXPECT_EQ(ga::agents_from_rpc_payload(Json::array({1})), Json::array({1}));
  EXPECT_FALSE(ga::agents_from_rpc_payload(Json()));
  EXPECT_FALSE(ga::agents_from_rpc_payload(Json{{"agents", "none"}}));
}

}  // namespace
