/*
 * Builds the table that ties each command name to its declared arguments and the body that runs
 * it. Most bodies are gateway functions registered as they are; a few are small lambdas that
 * unpack the invocation first, and others are made on the spot by factories that take the wiring's
 * stop function or the cloud origin. The environment is read once, while the table is built, so
 * TIDARO_API must have its final value by then.
 */
#include "shell/command_table.h"

#include <cstdlib>

#include "gateway/agents/commands.h"
#include "gateway/browser/commands.h"
#include "gateway/channels/commands.h"
#include "gateway/connection/commands.h"
#include "gateway/models/commands.h"
#include "gateway/supervisor/commands.h"
#include "gateway/system/device_identity.h"
#include "gateway/system/http_passthrough.h"
#include "gateway/system/platform.h"
#include "gateway/system/repair_scripts.h"
#include "gateway/system/update_check.h"
#include "gateway/system/update_install.h"
#include "shell/app_version.h"
#include "shell/cloud_url.h"
#include "shell/window_commands.h"

namespace shell {

core::CommandTable build_command_table(const Wiring& wiring) {
  using core::ArgType;
  using core::checked;
  using core::optional;
  using core::required;
  core::CommandTable t;

  // Window and application.
  t.async("close_window", {}, close_window);
  // quit_app is called here, once, and what it returns becomes the body; close_window above is
  // passed as the function itself. The same stop function also goes to install_update below.
  t.async("quit_app", {}, quit_app(wiring.stop_gateway_process));
  t.sync("get_app_version", {}, get_app_version);
  t.async("release_page_memory", {}, release_page_memory);

  // Configuration files and the key/value store.
  t.sync("write_tidaro_config", {required("key", ArgType::String), required("value", ArgType::Value)},
         [](const core::Invocation& c) {
           // The body takes a plain key and value, so the lambda unpacks the invocation; the names
           // read here must match those declared in the row above.
           return gateway::cmd_write_tidaro_config(c.args.str("key"), c.args.value("value"));
         });
  t.sync("read_tidaro_config", {required("key", ArgType::String)},
         [](const core::Invocation& c) { return gateway::cmd_read_tidaro_config(c.args.str("key")); });
  t.sync("write_file", {required("path", ArgType::String), required("content", ArgType::String)},
         [](const core::Invocation& c) {
           return gateway::cmd_write_file(c.args.str("path"), c.args.str("content"));
         });
  t.sync("get_openclaw_token", {}, [](const core::Invocation&) { return gateway::cmd_get_openclaw_token(); });

  // The gateway connection and calls through it.
  namespace conn = gateway::connection;
  t.async("chat_with_agent", {required("agentId", ArgType::String), required("message", ArgType::String)},
          conn::cmd_chat_with_agent);
  t.async("gateway_rpc", {required("method", ArgType::String), required("params", ArgType::Value)},
          conn::cmd_gateway_rpc);
  t.async("get_channels", {}, conn::cmd_get_channels);
  t.async("send_message", {required("channel", ArgType::String), required("content", ArgType::String)},
          conn::cmd_send_message);
  t.sync("disconnect_gateway", {}, conn::cmd_disconnect_gateway);
  // All three arguments are optional, so a bare connect_gateway is a valid call and the body has
  // to handle each one missing. Argument names are part of the contract with the page:
  // startup_wait_secs is in snake case while others such as agentId are not, and respelling one
  // breaks its callers.
  t.async("connect_gateway",
          {optional("url", ArgType::String), optional("token", ArgType::String),
           optional("startup_wait_secs", ArgType::UInt64)},
          conn::cmd_connect_gateway);
  t.sync("get_connection_state", {}, conn::cmd_get_connection_state);
  t.sync("get_gateway_diag", {}, conn::cmd_get_gateway_diag);

  // Device identity.
  t.sync("get_device_name", {}, gateway::cmd_get_device_name);
  t.sync("get_machine_hash", {}, gateway::cmd_get_machine_hash);

  // Platform, updates, repair scripts and the HTTP pass-through.
  t.sync("get_platform", {}, gateway::cmd_get_platform);
  t.async("check_update", {}, [](core::Invocation c) {
    // The version is looked up at each call, not when the table is built. get_app_version yields a
    // string on both its paths, which get<std::string>() relies on; with no version configured the
    // check runs with "0.0.0".
    return gateway::cmd_check_update(get_app_version(c).get<std::string>());
  });
  // Built by a factory like quit_app, because the body needs the wiring's stop function besides
  // its three required arguments.
  t.async("install_update",
          {required("downloadUrl", ArgType::String), required("password", ArgType::String),
           required("packageType", ArgType::String)},
          gateway::install_update_command(wiring.stop_gateway_process));
  t.sync("get_support_status", {}, gateway::cmd_get_support_status);
  t.sync("run_support_fix", {required("action", ArgType::String)}, gateway::cmd_run_support_fix);
  {
    // getenv answers null for an unset variable, which cloud_base_url accepts. Reading it here
    // fixes the value for the life of the table.
    const std::string cloud = cloud_base_url(std::getenv("TIDARO_API"));
    t.async("tidaro_fetch", {required("req", ArgType::Value)}, gateway::tidaro_fetch_command(url_origin(cloud).value_or(cloud)));
  }
  // AI providers, keys and models; web-search keys; video models.
  namespace models = gateway::models;
  // Only provider and apiKey must be given. models is the one argument in this table wrapped in
  // checked, which attaches check_model_list to its declaration.
  t.async("configure_ai_provider",
          {required("provider", ArgType::String), required("apiKey", ArgType::String),
           optional("baseUrl", ArgType::String), optional("apiType", ArgType::String),
           optional("authHeader", ArgType::Bool), checked(optional("models", ArgType::Array), models::check_model_list),
           optional("defaultModel", ArgType::String)},
          models::cmd_configure_ai_provider);
  t.async("update_ai_provider_key", {required("provider", ArgType::String), required("apiKey", ArgType::String)},
          models::cmd_update_ai_provider_key);
  t.async("delete_ai_model", {required("provider", ArgType::String), required("modelId", ArgType::String)},
          models::cmd_delete_ai_model);
  t.async("set_default_model", {required("provider", ArgType::String), required("modelId", ArgType::String)},
          models::cmd_set_default_model);
  t.sync("list_ai_providers", {}, models::cmd_list_ai_providers);
  t.sync("get_ai_provider_config", {}, models::cmd_get_ai_provider_config);
  t.sync("has_ai_provider", {}, models::cmd_has_ai_provider);
  // Declares neither apiType nor models, unlike configure_ai_provider, so those settings have no
  // declared place in a connection test.
  t.async("test_ai_connection",
          {required("provider", ArgType::String), required("apiKey", ArgType::String),
           optional("baseUrl", ArgType::String), optional("authHeader", ArgType::Bool)},
          models::cmd_test_ai_connection);
  t.sync("get_web_search_config", {}, models::cmd_get_web_search_config);
  // Both keys are optional, so one can be sent without the other.
  t.async("configure_web_search", {optional("minimaxKey", ArgType::String), optional("tavilyKey", ArgType::String)},
          models::cmd_configure_web_search);
  t.sync("get_video_config", {}, models::cmd_get_video_config);
  t.sync("set_video_config", {required("models", ArgType::Array)}, models::cmd_set_video_config);
  // apiKey may be left out here, while test_ai_connection requires it.
  t.async("test_video_model",
          {required("provider", ArgType::String), required("model", ArgType::String),
           optional("apiKey", ArgType::String)},
          models::cmd_test_video_model);
  // Local agents: the list, registration and deletion, workspace files, skills and model.
  namespace agents = gateway::agents;
  t.async("list_agents", {}, agents::cmd_list_agents);
  t.async("register_openclaw_agent",
          {required("agentId", ArgType::String), required("agentName", ArgType::String),
           required("identityContent", ArgType::String)},
          agents::cmd_register_openclaw_agent);
  t.async("delete_openclaw_agent", {required("agentId", ArgType::String)}, agents::cmd_delete_openclaw_agent);
  t.async("read_openclaw_agent_file",
          {required("agentId", ArgType::String), required("fileType", ArgType::String)},
          agents::cmd_read_openclaw_agent_file);
  t.async("write_openclaw_agent_file",
          {required("agentId", ArgType::String), required("fileType", ArgType::String),
           required("content", ArgType::String)},
          agents::cmd_write_openclaw_agent_file);
  t.async("write_openclaw_agent_skill",
          {required("agentId", ArgType::String), required("skillName", ArgType::String),
           required("content", ArgType::String)},
          agents::cmd_write_openclaw_agent_skill);
  t.sync("get_agent_model", {required("agentId", ArgType::String)}, agents::cmd_get_agent_model);
  // Takes the same provider and modelId pair as set_default_model, with agentId naming the agent.
  t.async("set_agent_model",
          {required("agentId", ArgType::String), required("provider", ArgType::String),
           required("modelId", ArgType::String)},
          agents::cmd_set_agent_model);
  // The browser-control package: installation, MCP registration, bridge.
  namespace browser = gateway::browser;
  t.async("install_tidaro_chrome", {optional("force", ArgType::Bool)}, browser::cmd_install_tidaro_chrome);
  t.async("register_tidaro_chrome_mcp", {optional("probe", ArgType::Bool)},
          browser::cmd_register_tidaro_chrome_mcp);
  t.async("ensure_tidaro_chrome_bridge", {}, browser::cmd_ensure_tidaro_chrome_bridge);
  // WeCom accounts and their channel status.
  namespace channels = gateway::channels;
  t.sync("get_wecom_accounts", {}, channels::cmd_get_wecom_accounts);
  // The accounts arrive together as one array, not one call per account.
  t.async("save_wecom_accounts", {required("accounts", ArgType::Array)}, channels::cmd_save_wecom_accounts);
  t.async("get_wecom_status", {}, channels::cmd_get_wecom_status);

  // Each further part adds its rows here, one line per command, calling its body in
  // src/gateway/<part>.

  return t;
}

}  // namespace shell
