/*
 * Fills every entry of a Wiring with the program's real functions, so that the shell reaches the
 * other parts only through std::function values. Nothing is started here: each entry does its work
 * when it is called.
 */
#include "shell/wiring.h"

#include "appconfig/context.h"
#include "gateway/browser/commands.h"
#include "gateway/connection/commands.h"
#include "gateway/supervisor/process_control.h"
#include "host/plugins/http.h"
#include "host/plugins/opener.h"

namespace shell {

Wiring default_wiring() {
  Wiring w;
  w.generate_context = [](const std::string& cloud_origin) { return appconfig::generate_context(cloud_origin); };
  w.plugins = [](const std::string& cloud_origin) {
    std::vector<std::unique_ptr<host::Plugin>> plugins;
    plugins.push_back(host::opener_plugin());
    plugins.push_back(host::http_plugin(cloud_origin));
    return plugins;
  };
  w.kill_legacy_gateway_processes = [] { gateway::kill_legacy_gateway_processes(); };
  w.stop_gateway_process = gateway::stop_gateway_process;
  // make_app_client() runs inside the entry, so each call of it makes a new client for its
  // builder.
  w.register_module = [](host::Builder& builder) { builder.manage(gateway::connection::make_app_client()); };
  w.startup_browser_check = gateway::browser::startup_browser_check;
  return w;
}

}  // namespace shell
