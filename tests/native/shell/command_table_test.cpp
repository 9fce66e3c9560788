/*
 * Drives the shell's command table as a page would: a command name and JSON arguments go in
 * through dispatch, and a value or an error text comes back through a callback. The helper call()
 * turns that callback into a return value. A FakeApp takes the place of the application, and its
 * journal shows what a command asked of the window and the process. Tests that reach the
 * configuration first create a FreshOpenclawHome, so they work in a temporary directory.
 */
#include <gtest/gtest.h>

#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <future>

#include "fake_app.h"
#include "shell/command_table.h"

namespace {

using shell_test::FakeApp;

// Blocks until the command answers, whichever thread the answer comes from. That wait also keeps
// the promise captured by reference alive. A command that never answers hangs the test, and a
// second answer throws, since a promise can be set just once.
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
      "close_window", "quit_app", "get_app_version", "release_page_memory",
      // configuration files and the key/value store
      "write_tidaro_config", "read_tidaro_config", "write_file", "get_openclaw_token",
      // the gateway connection and calls through it
      "chat_with_agent", "gateway_rpc", "get_channels", "send_message", "disconnect_gateway", "connect_gateway",
      "get_connection_state", "get_gateway_diag",
      // device identity
      "get_device_name", "get_machine_hash",
      // platform, updates, repair scripts and the HTTP pass-through
      "get_platform", "check_update", "install_update", "get_support_status", "run_support_fix", "tidaro_fetch",
      // AI providers and models, web-search keys, video models
      "configure_ai_provider", "update_ai_provider_key", "delete_ai_model", "set_default_model",
      "list_ai_providers", "get_ai_provider_config", "has_ai_provider", "test_ai_connection",
      "get_web_search_config", "configure_web_search", "get_video_config", "set_video_config",
      "test_video_model",
      // WeCom accounts
      "get_wecom_accounts", "save_wecom_accounts", "get_wecom_status",
      // local agents
      "list_agents", "register_openclaw_agent", "delete_openclaw_agent", "read_openclaw_agent_file",
      "write_openclaw_agent_file", "write_openclaw_agent_skill", "get_agent_model", "set_agent_model",
      // the browser-control package
      "install_tidaro_chrome", "register_tidaro_chrome_mcp", "ensure_tidaro_chrome_bridge",
  };
  // The list is grouped by topic for reading, while names() is compared as a sorted sequence.
  std::sort(pinned.begin(), pinned.end());
  // Comparing whole vectors catches absent, extra and doubled names alike. Empty wiring is enough
  // here, as nothing is dispatched.
  EXPECT_EQ(shell::build_command_table({}).names(), pinned);
}

TEST(CommandTable, AppVersionFromTheContext) {
  struct Case {
    std::optional<std::string> version;
    const char* expected;
  };
  const auto table = shell::build_command_table({});
  // An identity without a version answers "0.0.0". The unknown argument "ignored" must not cause a
  // refusal.
  for (const auto& c : {Case{"1.4.2", "1.4.2"}, Case{std::nullopt, "0.0.0"}}) {
    FakeApp app(c.version);
    const auto outcome = call(table, "get_app_version", &app, core::Json{{"ignored", 1}});
    ASSERT_TRUE(outcome.has_value()) << outcome.error().text;
    EXPECT_EQ(outcome.value(), c.expected);
  }
}

// OPENCLAW_HOME pointed at a fresh directory for one test.
class FreshOpenclawHome {
 public:
  FreshOpenclawHome() {
    // mkdtemp replaces the X characters in place, so it needs a writable string, not a temporary
    // or a literal.
    std::string templ = (std::filesystem::temp_directory_path() / "shell-oc-XXXXXX").string();
    dir_ = ::mkdtemp(templ.data());
    ::setenv("OPENCLAW_HOME", dir_.c_str(), 1);
  }
  // The variable is removed first, so it never names a directory that has been deleted. It is left
  // unset, not put back to an earlier value.
  ~FreshOpenclawHome() {
    ::unsetenv("OPENCLAW_HOME");
    std::filesystem::remove_all(dir_);
  }
  // Only names the path; the constructor does not create the file, so its existence shows that a
  // command wrote it.
  std::filesystem::path config() const { return dir_ / ".openclaw" / "openclaw.json"; }

 private:
  std::filesystem::path dir_;
};

// The models of configure_ai_provider are read before the body runs: a bad one rejects the call
// with the framework's text naming `models`, and openclaw.json is never touched.
TEST(CommandTable, ModelListsAreReadBeforeTheBodyRuns) {
  // Declared before the dispatches, so even a call wrongly let through would write into the
  // temporary directory.
  FreshOpenclawHome oc;
  const auto table = shell::build_command_table({});
  FakeApp app;
  const std::string prefix = "invalid args `models` for command `configure_ai_provider`: ";
  struct Case {
    const char* models;
    const char* why;
  };
  // Counts must be written as integers: 2e5 is a whole number but parses as floating point and is
  // refused as 200000.0. 9223372036854775808 is 2^63, one more than an i64 can hold.
  const std::vector<Case> cases = {
      {R"([{"id":"m"}])", "missing field `name`"},
      {R"([{"id":"m","name":"M","contextWindow":1.5}])", "invalid type: floating point `1.5`, expected i64"},
      {R"([{"id":"m","name":"M","maxTokens":2e5}])", "invalid type: floating point `200000.0`, expected i64"},
      {R"([{"id":"m","name":"M","maxTokens":9223372036854775808}])",
       "invalid value: integer `9223372036854775808`, expected i64"},
      {R"("m")", "invalid type: string \"m\", expected a sequence"},
  };
  for (const auto& c : cases) {
    // The other arguments are well formed, so the error can come from the models alone.
    core::Json args = {{"provider", "custom"}, {"apiKey", "sk"}, {"baseUrl", "http://127.0.0.1:9"}};
    args["models"] = core::Json::parse(c.models);
    const auto outcome = call(table, "configure_ai_provider", &app, args);
    ASSERT_FALSE(outcome.has_value()) << c.models;
    EXPECT_EQ(outcome.error().text, prefix + c.why);
  }
  // A key given twice inside a model, as the call's text carried it.
  core::Json args = core::Json::parse(R"({"provider":"custom","apiKey":"sk","models":[{"id":"m","name":"M"}]})");
  // A parsed JSON object holds a key once, so the repetition has to be handed to dispatch
  // separately. call() has no parameter for it, hence the promise here. The path {"models", "0"}
  // points at the first model of the list.
  std::promise<core::Outcome> done;
  table.dispatch("configure_ai_provider", args, &app, [&](core::Outcome o) { done.set_value(std::move(o)); },
                 core::RepeatedKey{{"models", "0"}, "id"});
  const auto repeated = done.get_future().get();
  ASSERT_FALSE(repeated.has_value());
  EXPECT_EQ(repeated.error().text, prefix + "duplicate field `id`");
  // Checked after all the refused calls, so one write by any of them would show.
  EXPECT_FALSE(std::filesystem::exists(oc.config()));
}

// The models commands through the table, the asynchronous ones included (their work runs on the
// blocking pool): optional arguments that are null count as not given.
TEST(CommandTable, ModelCommandsRunTheirBodies) {
  FreshOpenclawHome oc;
  const auto table = shell::build_command_table({});
  FakeApp app;
  // The answer is JSON text when ok is true and the plain error message otherwise.
  struct Step {
    const char* command;
    const char* args;
    bool ok;
    const char* answer;
  };
  // The order matters, as the steps share one home directory. Configuring zhipu turns
  // has_ai_provider from false to true and makes glm-5.2 the default, which is why deleting it is
  // refused. Setting the default to x/y is accepted although no such provider was configured, and
  // get_ai_provider_config then reports nothing configured. The two test_ai_connection steps show
  // that a null baseUrl gets the same answer as an absent one.
  const std::vector<Step> steps = {
      {"has_ai_provider", "{}", true, "false"},
      {"configure_ai_provider", R"({"provider":"zhipu","apiKey":"zp-0123456789","baseUrl":null,"models":null})", true, R"("ok")"},
      {"has_ai_provider", "{}", true, "true"},
      {"list_ai_providers", "{}", true,
       R"([{"provider":"zhipu","model":"glm-5.2","name":"GLM-5.2","apiKeyMasked":"zp-012****6789","isDefault":true}])"},
      {"delete_ai_model", R"({"provider":"zhipu","modelId":"glm-5.2"})", false, "默认模型不可删除，请先切换默认"},
      {"set_default_model", R"({"provider":"x","modelId":"y"})", true, R"("ok")"},
      {"update_ai_provider_key", R"({"provider":"nobody","apiKey":"k"})", false, "未找到该提供商"},
      {"get_ai_provider_config", "{}", true, R"({"configured":false})"},
      {"test_ai_connection", R"({"provider":"custom","apiKey":"k"})", false, "请提供 API 地址"},
      {"test_ai_connection", R"({"provider":"custom","apiKey":"k","baseUrl":null,"authHeader":null})", false, "请提供 API 地址"},
      {"configure_web_search", R"({"minimaxKey":null,"tavilyKey":"tvly-0123456789"})", true, R"("ok")"},
      {"get_web_search_config", "{}", true,
       R"({"configured":true,"provider":"tavily","minimaxKeyConfigured":false,"minimaxKeyMasked":"",
           "tavilyKeyConfigured":true,"tavilyKeyMasked":"tvly-0****6789"})"},
      {"set_video_config", R"({"models":[]})", false, "至少需要配置一个视频模型"},
      {"get_video_config", "{}", true, R"({"configured":false,"models":[]})"},
      {"test_video_model", R"({"provider":"minimax","model":"m","apiKey":null})", false, "缺少 API Key，请先填写"},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(std::string(s.command) + " " + s.args);
    const auto outcome = call(table, s.command, &app, core::Json::parse(s.args));
    // Has to be an ASSERT: going on after a mismatch would read a value or an error that the
    // outcome does not hold.
    ASSERT_EQ(outcome.has_value(), s.ok) << (outcome ? outcome->dump() : outcome.error().text);
    // Values are compared as parsed JSON, so spacing and key order in the table do not matter.
    if (s.ok)
      EXPECT_EQ(*outcome, core::Json::parse(s.answer));
    else
      EXPECT_EQ(outcome.error().text, s.answer);
  }
}

TEST(CommandTable, UnknownCommandsAreNotFound) {
  const auto table = shell::build_command_table({});
  FakeApp app;
  // Names match exactly, so the upper-case spelling of an existing command is unknown. The empty
  // name gives "Command  not found", with two spaces.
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
  // The one entry shows the command asked the window to close and did not end the application
  // itself.
  EXPECT_EQ(app.journal.entries(), std::vector<std::string>{"main.request_close"});
}

// open_main is not called, so FakeApp::window returns nullptr and the command has to cope with
// that.
TEST(CommandTable, CloseWindowWithoutAWindowStillAnswersNull) {
  const auto table = shell::build_command_table({});
  FakeApp app;
  const auto outcome = call(table, "close_window", &app);
  ASSERT_TRUE(outcome.has_value());
  EXPECT_TRUE(outcome.value().is_null());
  EXPECT_TRUE(app.journal.entries().empty());
}

TEST(CommandTable, ReleasePageMemoryAnswersWhatThePageDid) {
  const auto table = shell::build_command_table({});
  // Both answers are tried, so a command returning a constant would fail. Each round has its own
  // app, which keeps the journal at one entry.
  for (const bool released : {true, false}) {
    FakeApp app;
    app.open_main();
    app.main->page_memory_released = released;
    const auto outcome = call(table, "release_page_memory", &app);
    ASSERT_TRUE(outcome.has_value()) << outcome.error().text;
    EXPECT_EQ(outcome.value(), released);
    EXPECT_EQ(app.journal.entries(), std::vector<std::string>{"main.release_page_memory"});
  }
  // Having no window is answered with false, not with an error.
  FakeApp windowless;
  const auto outcome = call(table, "release_page_memory", &windowless);
  ASSERT_TRUE(outcome.has_value()) << outcome.error().text;
  EXPECT_EQ(outcome.value(), false);
}

TEST(CommandTable, QuitStopsTheGatewayThenExitsWithZero) {
  FakeApp app;
  shell::Wiring wiring;
  // The hook writes to the same journal as FakeApp::exit, which makes the order of the two
  // visible. Exiting first would give "exit 0" before "stop gateway" and fail the comparison.
  wiring.stop_gateway_process = [&] { app.journal.add("stop gateway"); };
  const auto table = shell::build_command_table(wiring);
  const auto outcome = call(table, "quit_app", &app);
  ASSERT_TRUE(outcome.has_value()) << outcome.error().text;
  EXPECT_TRUE(outcome.value().is_null());
  EXPECT_EQ(app.journal.entries(), (std::vector<std::string>{"stop gateway", "exit 0"}));
}

}  // namespace
