#include "lib/command_table.h"

#include "gateway/supervisor/commands.h"
#include "gateway/system/device_identity.h"
#include "lib/app_version.h"
#include "lib/window_commands.h"

namespace shell {

host::CommandTable build_command_table(const Wiring& wiring) {
  using host::ArgType;
  using host::optional;
  using host::required;
  host::CommandTable t;

  // Window and application.
  t.async("close_window", {}, close_window);
  t.async("quit_app", {}, quit_app(wiring.stop_gateway_process));
  t.sync("get_app_version", {}, get_app_version);

  // Configuration files and the key/value store.
  t.sync("write_tidaro_config", {required("key", ArgType::String), required("value", ArgType::Value)},
         [](const host::Invocation& c) { return gateway::cmd_write_tidaro_config(c.args.str("key"), c.args.value("value")); });
  t.sync("read_tidaro_config", {required("key", ArgType::String)},
         [](const host::Invocation& c) { return gateway::cmd_read_tidaro_config(c.args.str("key")); });
  t.sync("write_file", {required("path", ArgType::String), required("content", ArgType::String)},
         [](const host::Invocation& c) { return gateway::cmd_write_file(c.args.str("path"), c.args.str("content")); });
  t.sync("get_openclaw_token", {}, [](const host::Invocation&) { return gateway::cmd_get_openclaw_token(); });

  // Device identity.
  t.sync("get_device_name", {}, gateway::cmd_get_device_name);
  t.sync("get_machine_hash", {}, gateway::cmd_get_machine_hash);

  // Each further part adds its rows here, one line per command, calling its body in
  // src/gateway/<part>.

  return t;
}

}  // namespace shell
