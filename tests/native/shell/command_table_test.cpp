#include <gtest/gtest.h>

#include <algorithm>
#include <future>

#include "fake_app.h"
#include "shell/command_table.h"

namespace {

using shell_test::FakeApp;

core::Outcome call(const core::CommandTable& table, const std::string& name, FakeApp* app,
                   core::Json args = core::Json::object()) {
  std::promise<core::Outcome> done;
  table.dispatch(name, args, app, [&](core::Outcome o) { done.set_value(std::move(o)); });
  return done.get_future().get();
}

// Every command the page may call. A command that goes missing from the table, or one added
// without its row here, fails this test: each later part adds its names to this list.
TEST(CommandTable, HoldsExactlyThePinnedCommands) {
  std::vector<std::string> pinned = {
      // window and application
      "close_window", "quit_app", "get_app_version",
      // configuration files and the key/value store
      "write_tidaro_config", "read_tidaro_config", "write_file", "get_openclaw_token",
      // the gateway connection and calls through it
      "chat_with_agent", "gateway_rpc", "get_channels", "send_message", "disconnect_gateway", "connect_gateway",
      "get_connection_state", "get_gateway_diag",
      // device identity
      "get_device_name", "get_machine_hash",
      // local agents
      "list_agents", "register_openclaw_agent", "delete_openclaw_agent", "read_openclaw_agent_file",
      "write_openclaw_agent_file", "write_openclaw_agent_skill", "get_agent_model", "set_agent_model",
      // the browser-control package
      "install_tidaro_chrome", "register_tidaro_chrome_mcp", "ensure_tidaro_chrome_bridge",
  };
  std::sort(pinned.begin(), pinned.end());
  EXPECT_EQ(shell::build_command_table({}).names(), pinned);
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
