#pragma once
// Where an agent's things live below the OpenClaw home H: H/agents/<id> (its base, with agent/
// and sessions/), H/workspace/<id> (its workspace, with sessions/, skills/ and the .md files),
// and the main agent's directory, the template new agents copy their credentials from.
#include <filesystem>
#include <string>

namespace gateway::agents {

namespace fs = std::filesystem;

struct AgentPaths {
  fs::path base;                // H/agents/ID
  fs::path agent_dir;           // H/agents/ID/agent
  fs::path sessions_dir;        // H/agents/ID/sessions
  fs::path workspace;           // H/workspace/ID
  fs::path workspace_sessions;  // H/workspace/ID/sessions
  fs::path legacy_template;     // H/agents/main/agent
};

// `id` must already be one path component.
AgentPaths agent_paths(const fs::path& openclaw_home, const std::string& id);

// A path as UTF-8 text (bytes that are not UTF-8 become U+FFFD), as it is passed on.
std::string path_text(const fs::path& path);

}  // namespace gateway::agents
