#pragma once
// What several writers and readers of openclaw.json share about models: the gateway's default
// model reference ("<provider>/<model id>") and the notice every writer gives after a write.
#include <optional>
#include <string>

#include "core/json.h"

namespace gateway {

// agents.defaults.model of the configuration tree: a non-empty text, or an object whose
// "primary" is a non-empty text; nothing otherwise.
std::optional<std::string> read_default_model(const core::Json& config);

// Logs that openclaw.json was written; the gateway reloads the file by its own watcher, so
// nothing is sent and nothing restarted.
void reload_gateway();

}  // namespace gateway
