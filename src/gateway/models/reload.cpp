/*
 * Writes one log line and does nothing else, so it cannot delay callers.
 */
#include "gateway/models/reload.h"

#include "gateway/log.h"

namespace gateway::models {

void reload_gateway() { log()->info("reload_gateway: config written; gateway file watcher will hot-reload"); }

}  // namespace gateway::models
