#include "shell/command_table.h"

#include "gateway/channels/commands.h"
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
         [](const core::Invocation& c) { return gateway::cmd_write_tidaro_config(c.args.str("key"), c.args.value("value")); });
  t.sync("read_tidaro_config", {required("key", ArgType::String)},
         [](const core::Invocation& c) { return gateway::cmd_read_tidaro_config(c.args.str("key")); });
  t.sync("write_file", {required("path", ArgType::String), required("content", ArgType::String)},
         [](const core::Invocation& c) { return gateway::cmd_write_file(c.args.str("path"), c.args.str("content")); });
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

  // WeCom accounts and their channel status.
  namespace channels = gateway::channels;
  t.sync("get_wecom_accounts", {}, channels::cmd_get_wecom_accounts);
  t.async("save_wecom_accounts", {required("accounts", ArgType::Array)}, channels::cmd_save_wecom_accounts);
  t.async("get_wecom_status", {}, channels::cmd_get_wecom_status);

  // Each further part adds its rows here, one line per command, calling its body in
  // src/gateway/<part>.

  return t;
}

}  // namespace shell
