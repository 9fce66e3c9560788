#pragma once
// register_openclaw_agent: lays out a new agent's directories and workspace files, asks the
// openclaw command line to add it (or, when that fails and the gateway is connected, sends the
// gateway "agents.create" and "agents.files.set"), and records it in openclaw.json.
//
// An agent that neither the command line nor the gateway took, and that openclaw.json does not
// know either, is not left half-made: nothing is recorded, the directories this call created are
// removed again and the call fails, so no list shows it as a working agent.
#include <memory>
#include <string>

#include "core/runtime.h"
#include "gateway/connection/gateway_client.h"

namespace gateway::agents {

// The agent id (trimmed); throws core::CommandError with the Chinese text for a bad id or a
// registration nobody took.
core::Task<std::string> register_openclaw_agent(std::shared_ptr<connection::GatewayClient> client,
                                                std::string agent_id, std::string agent_name,
                                                std::string identity_content);

}  // namespace gateway::agents
