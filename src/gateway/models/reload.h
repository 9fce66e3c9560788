#pragma once
// The notice every writer of openclaw.json gives after a successful write. The gateway reloads
// the file through its own watcher: nothing is sent to it and nothing is restarted.
namespace gateway::models {

void reload_gateway();

}  // namespace gateway::models
