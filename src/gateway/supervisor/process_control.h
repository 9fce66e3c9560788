#pragma once
// Ending gateway processes. Only processes of our own user are signalled, never this process;
// a pid found by pattern is signalled only after its /proc/<pid>/cmdline confirms a gateway.
// All blocking: they run the system tools (through PATH) and wait for them, each with a
// time-out, but not for the signalled processes to end.
#include <filesystem>

namespace gateway {

// Ends what listens on the gateway address (gateway_address.h): the listeners lsof reports, else those fuser reports,
// else the gateway processes pgrep finds by pattern.
void stop_gateway_process();

// Force-kills every gateway process ("openclaw.mjs gateway", "openclaw-gateway") with `kill -9`.
// The candidates come from reading /proc here, as `pgrep -f` would list them (no pgrep is run:
// this is on the start-up path); `proc_root` lets a test list its own candidates, which are still
// confirmed through the real /proc before any signal.
void kill_legacy_gateway_processes();
void kill_legacy_gateway_processes(const std::filesystem::path& proc_root);

}  // namespace gateway
