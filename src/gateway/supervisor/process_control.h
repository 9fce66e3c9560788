#pragma once
// Ending gateway processes. Only processes of our own user are signalled, never this process;
// a pid found by pattern is signalled only after its /proc/<pid>/cmdline confirms a gateway.
// All blocking: they run the system tools (through PATH) and wait for them, each with a
// time-out, but not for the signalled processes to end.

namespace gateway {

// Ends what listens on 127.0.0.1:18789: the listeners lsof reports, else those fuser reports,
// else the gateway processes pgrep finds by pattern.
void stop_gateway_process();

// Force-kills every gateway process ("openclaw.mjs gateway", "openclaw-gateway").
void kill_legacy_gateway_processes();

}  // namespace gateway
