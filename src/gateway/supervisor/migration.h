#pragma once
// One-time migration of an older OpenClaw home to the OpenClaw of the runtime directory.
#include <filesystem>

#include "core/json.h"

namespace gateway {

// `<data dir>/v81_upgrade_done`; its existence means the migration is done.
std::filesystem::path v81_marker_path();

// The agent table rebuilt from the directories of `<OpenClaw home>/agents` ("main" always
// present). Directories whose names fold to the same key keep one: the first, unless a later
// one has an agent database and the first has none.
core::Json rebuild_agent_table(const std::filesystem::path& openclaw_home);

// Merges the rebuilt table over the existing agents.entries: existing entries keep what they
// hold and only missing members are filled; entries without a directory stay.
core::Json merge_agent_entries(const core::Json& existing, const core::Json& table);

// Unless the marker exists: cleans obsolete openclaw.json members and rebuilds the agent table,
// imports session files, drops an obsolete database column, runs `doctor --fix`, and writes the
// marker only when that succeeds. Blocking (runs `node` children, each with a time-out).
void ensure_openclaw_v81_upgrade(const std::filesystem::path& node, const std::filesystem::path& script);

}  // namespace gateway
