#pragma once
// An agent's workspace files (identity, soul, memory) and skills. Files are served from the local
// disk; when it cannot serve them and the gateway is connected, the gateway is asked instead.
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/runtime.h"
#include "gateway/connection/gateway_client.h"

namespace gateway::agents {

// "identity" → IDENTITY.md, "soul" → SOUL.md, "memory" → MEMORY.md (matched exactly).
std::optional<std::string> workspace_file_name(std::string_view file_type);

// The file's text. Without a local file the gateway's "agents.files.get" is asked (answer within
// 10 s: its file content, else the empty text). Throws core::CommandError with the page's text.
core::Task<std::string> read_openclaw_agent_file(std::shared_ptr<connection::GatewayClient> client,
                                                 std::string agent_id, std::string file_type);

// "ok": written locally, or, when that fails, sent to the gateway as "agents.files.set".
core::Task<std::string> write_openclaw_agent_file(std::shared_ptr<connection::GatewayClient> client,
                                                  std::string agent_id, std::string file_type,
                                                  std::string content);

// "ok": <workspace>/skills/<skill>/SKILL.md written (replaced).
core::Task<std::string> write_openclaw_agent_skill(std::string agent_id, std::string skill_name,
                                                   std::string content);

}  // namespace gateway::agents
