#include <gtest/gtest.h>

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

// Every command the table holds today, pinned, so that none can go missing unnoticed.
TEST(CommandTable, PinnedCommandNames) {
  const std::vector<std::string> expected = {
      "chat_with_agent", "check_update", "close_window", "connect_gateway", "disconnect_gateway",
      "gateway_rpc", "get_app_version", "get_channels", "get_connection_state", "get_device_name",
      "get_gateway_diag", "get_machine_hash", "get_openclaw_token", "get_platform", "get_support_status",
      "install_update", "quit_app", "read_tidaro_config", "run_support_fix", "send_message", "tidaro_fetch",
      "write_file", "write_tidaro_config",
  };
  EXPECT_EQ(shell::build_command_table({}).names(), expected);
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
