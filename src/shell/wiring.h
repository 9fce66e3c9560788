#pragma once
// What the shell takes from the other parts of the application: the generated application
// context, the shared gateway client, the plug-ins and the gateway's process control. The
// program's own wiring is default_wiring() (wiring.cpp, linked into the program with those
// parts); an empty entry means that part is not linked in (yet).
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/runtime.h"
#include "host/app.h"

namespace shell {

struct Wiring {
  // Builds the application context, the HTTP plug-in's grants limited to the given cloud origin
  // (runs on the start-up thread with the large stack).
  std::function<host::AppContext(const std::string& cloud_origin)> generate_context;
  // Registers the one shared gateway client as managed state.
  std::function<void(host::Builder&)> register_module;
  // The opener plug-in, then the HTTP plug-in limited to the given cloud origin.
  std::function<std::vector<std::unique_ptr<host::Plugin>>(const std::string& cloud_origin)> plugins;
  // Ends leftover gateway processes (after the single-instance check).
  std::function<void()> kill_legacy_gateway_processes;
  // Stops the gateway listening on its port (quit_app).
  std::function<void()> stop_gateway_process;
  // The start-up browser check (of the browser-control bridge): the same work as the command
  // ensure_tidaro_chrome_bridge; throws with the error text when it fails.
  std::function<core::Task<void>()> startup_browser_check;
};

Wiring default_wiring();

}  // namespace shell
