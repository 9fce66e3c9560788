#pragma once
// Ending gateway processes. Only processes of our own user are signalled, never this process;
// a pid, whether found by pattern or as a listener of the port, is signalled only after its
// /proc/<pid>/cmdline confirms a gateway.
// All blocking: they run the system tools (through PATH) and wait for them, each with a
// time-out, but not for the signalled processes to end.
#include <filesystem>
#include <string>
#include <vector>

namespace gateway {

// Ends the gateways listening on the gateway address (gateway_address.h): the listeners lsof
// reports, else those fuser reports, else the gateway processes pgrep finds by pattern. A
// listener that is not a gateway is logged and left running.
void stop_gateway_process();

// The listeners of the gateway address (as lsof reports them) whose command line is not a
// gateway, each as "pid <pid> (<command line>)"; empty when lsof is missing or fails.
std::vector<std::string> foreign_listeners();

// Force-kills every gateway process ("openclaw.mjs gateway", "openclaw-gateway") with `kill -9`.
// The candidates come from reading /proc here, as `pgrep -f` would list them (no pgrep is run:
// this is on the start-up path); `proc_root` lets a test list its own candidates, which are still
// confirmed through the real /proc before any signal.
void kill_legacy_gateway_processes();
void kill_legacy_gateway_processes(const std::filesystem::path& proc_root);

}  // namespace gateway
