/*
 * Joins the home and the id into paths without touching the disk, so the results say nothing about
 * what exists.
 */
#include "gateway/agents/agent_paths.h"

#include "core/text.h"

namespace gateway::agents {

AgentPaths agent_paths(const fs::path& openclaw_home, const std::string& id) {
  AgentPaths p;
  p.base = openclaw_home / "agents" / id;
  p.agent_dir = p.base / "agent";
  p.sessions_dir = p.base / "sessions";
  p.workspace = openclaw_home / "workspace" / id;
  p.workspace_sessions = p.workspace / "sessions";
  // Independent of the id; for the id main it equals agent_dir.
  p.legacy_template = openclaw_home / "agents" / "main" / "agent";
  return p;
}

std::string path_text(const fs::path& path) { return core::utf8_lossy(path.native()); }

}  // namespace gateway::agents
