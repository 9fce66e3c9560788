#include "shell/command_table.h"

#include "gateway/agents/commands.h"
#include "gateway/browser/commands.h"
#include "gateway/connection/commands.h"
#include "gateway/supervisor/commands.h"
#include "gateway/system/device_identity.h"
#include "shell/app_version.h"
#include "shell/window_commands.h"

namespace shell {

core::CommandTable build_command_table(const Wiring& wiring) {
  using core::ArgType;
  using core::optional;
  using core::required;
  core::CommandTable t;

  // Window and application.
  t.async("close_window", {}, close_window);
  t.async("quit_app", {}, quit_app(wiring.stop_gateway_process));
  t.sync("get_app_version", {}, get_app_version);

  // Configuration files and the key/value store.
  t.sync("write_tidaro_config", {required("key", ArgType::String), required("value", ArgType::Value)},
         [](const core::Invocation& c) {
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
  t.async("connect_gateway",
          {optional("url", ArgType::String), optional("token", ArgType::String),
           optional("startup_wait_secs", ArgType::UInt64)},
          conn::cmd_connect_gateway);
  t.sync("get_connection_state", {}, conn::cmd_get_connection_state);
  t.sync("get_gateway_diag", {}, conn::cmd_get_gateway_diag);

  // Device identity.
  t.sync("get_device_name", {}, gateway::cmd_get_device_name);
  t.sync("get_machine_hash", {}, gateway::cmd_get_machine_hash);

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

  // Each further part adds its rows here, one line per command, calling its body in
  // src/gateway/<part>.

  return t;
}

}  // namespace shell
