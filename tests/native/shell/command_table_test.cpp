#include <gtest/gtest.h>

#include <filesystem>
#include <future>

#include "fake_app.h"
#include "lib/command_table.h"

namespace {

using shell_test::FakeApp;

core::Outcome call(const core::CommandTable& table, const std::string& name, FakeApp* app,
                   core::Json args = core::Json::object()) {
  std::promise<core::Outcome> done;
  table.dispatch(name, args, app, [&](core::Outcome o) { done.set_value(std::move(o)); });
  return done.get_future().get();
}

TEST(CommandTable, AppVersionFromTheContext) {
  struct Case {
    std::optional<std::string> version;
    const char* expected;
  };
  const auto table = shell::build_command_table({});
  for (const auto& c : {Case{"1.4.2", "1.4.2"}, Case{std::nullopt, "0.0.0"}}) {
    FakeApp app(c.version);
    const auto outcome = call(table, "get_app_version", &app, core::Json{{"ignored", 1}});
    ASSERT_TRUE(outcome.has_value()) << outcome.error().text;
    EXPECT_EQ(outcome.value(), c.expected);
  }
}

// Every command the page may call; a name added or lost shows here.
TEST(CommandTable, RegisteredNames) {
  const auto table = shell::build_command_table({});
  const std::vector<std::string> expected = {
      "chat_with_agent", "close_window", "configure_ai_provider", "configure_web_search", "connect_gateway",
      "delete_ai_model", "disconnect_gateway", "gateway_rpc", "get_ai_provider_config", "get_app_version",
      "get_channels", "get_connection_state", "get_device_name", "get_gateway_diag", "get_machine_hash",
      "get_openclaw_token", "get_video_config", "get_web_search_config", "has_ai_provider", "list_ai_providers",
      "quit_app", "read_tidaro_config", "send_message", "set_default_model", "set_video_config",
      "test_ai_connection", "test_video_model", "update_ai_provider_key", "write_file", "write_tidaro_config",
  };
  EXPECT_EQ(table.names(), expected);
}

// The models of configure_ai_provider are read before the body runs: a bad one rejects the call
// with the framework's text naming `models`, and openclaw.json is never touched.
TEST(CommandTable, ModelListsAreReadBeforeTheBodyRuns) {
  const auto table = shell::build_command_table({});
  FakeApp app;
  const std::string prefix = "invalid args `models` for command `configure_ai_provider`: ";
  struct Case {
    const char* models;
    const char* why;
  };
  const std::vector<Case> cases = {
      {R"([{"id":"m"}])", "missing field `name`"},
      {R"([{"id":"m","name":"M","contextWindow":1.5}])", "invalid type: floating point `1.5`, expected i64"},
      {R"([{"id":"m","name":"M","maxTokens":2e5}])", "invalid type: floating point `200000.0`, expected i64"},
      {R"([{"id":"m","name":"M","maxTokens":9223372036854775808}])",
       "invalid value: integer `9223372036854775808`, expected i64"},
      {R"("m")", "invalid type: string \"m\", expected a sequence"},
  };
  for (const auto& c : cases) {
    core::Json args = {{"provider", "custom"}, {"apiKey", "sk"}, {"baseUrl", "http://127.0.0.1:9"}};
    args["models"] = core::Json::parse(c.models);
    const auto outcome = call(table, "configure_ai_provider", &app, args);
    ASSERT_FALSE(outcome.has_value()) << c.models;
    EXPECT_EQ(outcome.error().text, prefix + c.why);
  }
  // A key given twice inside a model, as the call's text carried it.
  core::Json args = core::Json::parse(R"({"provider":"custom","apiKey":"sk","models":[{"id":"m","name":"M"}]})");
  std::promise<core::Outcome> done;
  table.dispatch("configure_ai_provider", args, &app, [&](core::Outcome o) { done.set_value(std::move(o)); },
                 core::RepeatedKey{{"models", "0"}, "id"});
  const auto repeated = done.get_future().get();
  ASSERT_FALSE(repeated.has_value());
  EXPECT_EQ(repeated.error().text, prefix + "duplicate field `id`");
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(std::getenv("HOME")) / ".openclaw"));
}

TEST(CommandTable, UnknownCommandsAreNotFound) {
  const auto table = shell::build_command_table({});
  FakeApp app;
  for (const char* name : {"get_os_name", "clear_agent_sessions", "", "GET_APP_VERSION"}) {
    const auto outcome = call(table, name, &app);
    EXPECT_FALSE(outcome.has_value());
    EXPECT_EQ(outcome.error().text, std::string("Command ") + name + " not found");
  }
}

TEST(CommandTable, CloseWindowAsksMainToCloseAndAnswersNull) {
  const auto table = shell::build_command_table({});
  FakeApp app;
  app.open_main();
  const auto outcome = call(table, "close_window", &app);
  ASSERT_TRUE(outcome.has_value()) << outcome.error().text;
  EXPECT_TRUE(outcome.value().is_null());
  EXPECT_EQ(app.journal.entries(), std::vector<std::string>{"main.request_close"});
}

TEST(CommandTable, CloseWindowWithoutAWindowStillAnswersNull) {
  const auto table = shell::build_command_table({});
  FakeApp app;
  const auto outcome = call(table, "close_window", &app);
  ASSERT_TRUE(outcome.has_value());
  EXPECT_TRUE(outcome.value().is_null());
  EXPECT_TRUE(app.journal.entries().empty());
}

TEST(CommandTable, QuitStopsTheGatewayThenExitsWithZero) {
  FakeApp app;
  shell::Wiring wiring;
  wiring.stop_gateway_process = [&] { app.journal.add("stop gateway"); };
  const auto table = shell::build_command_table(wiring);
  const auto outcome = call(table, "quit_app", &app);
  ASSERT_TRUE(outcome.has_value()) << outcome.error().text;
  EXPECT_TRUE(outcome.value().is_null());
  EXPECT_EQ(app.journal.entries(), (std::vector<std::string>{"stop gateway", "exit 0"}));
}

}  // namespace
