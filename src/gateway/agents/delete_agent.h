#pragma once
// delete_openclaw_agent: through the openclaw command line when it can, otherwise by removing the
// agent's workspace (only that: its base under agents/ and its openclaw.json entry stay).
#include <string>

#include "core/runtime.h"

namespace gateway::agents {

// "deleted"; throws core::CommandError with the Chinese text for an id that is not one plain
// path component, an agent without workspace, or a removal that failed.
core::Task<std::string> delete_openclaw_agent(std::string agent_id);

}  // namespace gateway::agents
