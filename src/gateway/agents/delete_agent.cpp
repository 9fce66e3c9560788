/*
 * Deletes an agent through the openclaw command line and falls back to removing its workspace
 * folder when that does not succeed. The id is checked before anything else, because it becomes
 * both a command argument and a path component. Everything after the check runs as one blocking
 * job, and both ways answer the same text.
 */
#include "gateway/agents/delete_agent.h"

#include "core/command.h"
#include "gateway/agents/agent_paths.h"
#include "gateway/agents/path_component.h"
#include "gateway/log.h"
#include "gateway/supervisor/find_openclaw.h"
#include "gateway/supervisor/openclaw_cli.h"
#include "gateway/supervisor/paths.h"
#include "core/text.h"

namespace gateway::agents {
namespace {

// A missing program, a failed call and an unsuccessful or timed-out run all become false instead
// of an exception, so that delete_agent can go on to the fallback.
bool deleted_with_cli(const std::string& id) {
  const auto program = find_openclaw_binary();
  if (!program) return false;
  const auto ran = run_openclaw(*program, {"agents", "delete", id, "--force"});
  if (!ran) {
    log()->warn("openclaw CLI failed: {}", ran.error().text);
    return false;
  }
  if (!ran->success()) {
    log()->warn("openclaw agents delete stderr: {}",
                ran->timed_out ? ran->status_text() : core::utf8_lossy(ran->err));
    return false;
  }
  log()->info("delete_openclaw_agent: CLI deleted agent {}", id);
  return true;
}

std::string delete_agent(const std::string& id) {
  if (deleted_with_cli(id)) return "deleted";
  const fs::path workspace = agent_paths(openclaw_home(), id).workspace;
  std::error_code ec;
  // symlink_status looks at the entry itself, so a dangling link in the workspace's place still
  // counts as existing and can be removed.
  if (!fs::exists(fs::symlink_status(workspace, ec))) throw core::CommandError("agent " + id + " 不存在");
  fs::remove_all(workspace, ec);  // a link is removed itself, never followed
  if (ec) throw core::CommandError("删除 agent 目录失败: " + core::os_error_text(ec.value()));
  log()->info("delete_openclaw_agent: manual workspace deleted for {}", id);
  return "deleted";
}

}  // namespace

core::Task<std::string> delete_openclaw_agent(std::string agent_id) {
  if (auto ok = check_path_component(agent_id, "Agent ID", OnCommandLine::Yes); !ok)
    throw core::CommandError(ok.error().text);
  auto work = [id = std::move(agent_id)] { return delete_agent(id); };
  co_return co_await core::blocking(std::move(work));
}

}  // namespace gateway::agents
