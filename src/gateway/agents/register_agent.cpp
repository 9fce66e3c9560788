/*
 * Registers an agent in stages: check the id, lay out folders and files, run the command line,
 * fall back to requests over the gateway connection, then record the entry or undo. Disk and
 * process work runs in blocking jobs that own copies of their inputs. Laid carries between the
 * stages which folders are new and why the command line failed, with an empty text meaning
 * success. The new folders are taken back only when nobody took the agent and the config has no
 * entry for it.
 */
#include "gateway/agents/register_agent.h"

#include <array>

#include "core/command.h"
#include "gateway/agents/agent_entry.h"
#include "gateway/agents/agent_id.h"
#include "gateway/agents/agent_paths.h"
#include "gateway/agents/workspace_templates.h"
#include "gateway/connection/rpc.h"
#include "gateway/log.h"
#include "gateway/supervisor/file_ops.h"
#include "gateway/supervisor/find_openclaw.h"
#include "gateway/supervisor/openclaw_cli.h"
#include "gateway/supervisor/paths.h"
#include "core/text.h"

namespace gateway::agents {
namespace {

constexpr std::array<const char*, 3> kTemplateFiles = {"auth-profiles.json", "auth-state.json",
                                                       "models.json"};

// Does not follow links, so a dangling link counts as an entry that is already there.
bool entry_exists(const fs::path& p) {
  std::error_code ec;
  return fs::exists(fs::symlink_status(p, ec));
}

// Which of the agent's folders this registration made (and may take back).
struct Created {
  bool base = false;
  bool workspace = false;
};

Created lay_out(const std::string& id, const AgentPaths& paths, const std::string& name,
                const std::string& identity) {
  // Must be evaluated before any folder is made below; afterwards both flags would be false and a
  // failed registration would leave its folders behind. For an id whose folders already exist both
  // are false, and take_back removes nothing.
  Created created{!entry_exists(paths.base), !entry_exists(paths.workspace)};
  std::error_code ec;
  if (fs::exists(paths.legacy_template, ec)) {
    fs::create_directories(paths.agent_dir, ec);
    fs::create_directories(paths.sessions_dir, ec);
    for (const char* file : kTemplateFiles) {
      const fs::path from = paths.legacy_template / file;
      const fs::path to = paths.agent_dir / file;
      // A template file that is absent is skipped, and a target that is already there is kept, so
      // registering again does not replace the agent's own copies. For the id main, source and
      // target are the same file and the second test skips it.
      if (!fs::exists(from, ec) || entry_exists(to)) continue;
      // A failed copy is only logged; the remaining files and the registration go on.
      if (fs::copy_file(from, to, fs::copy_options::none, ec); ec)
        log()->warn("copy {} failed: {}", file, core::os_error_text(ec.value()));
      else
        log()->info("copied {} to {}/agent/", file, id);
    }
  } else {
    log()->info("main agent legacy template not found ({}), relying on agents-add authInheritance",
                path_text(paths.legacy_template));
  }
  // Also creates the workspace folder as the parent, which the three files below need.
  fs::create_directories(paths.workspace_sessions, ec);
  write_file((paths.workspace / "IDENTITY.md").string(), identity);
  write_file((paths.workspace / "SOUL.md").string(), soul_md(name));
  write_file((paths.workspace / "AGENTS.md").string(), agents_md(name));
  return created;
}

// Empty when the command line added the agent; otherwise why not.
std::string add_with_cli(const std::string& id, const AgentPaths& paths) {
  const auto program = find_openclaw_binary();
  if (!program) return "找不到 openclaw 命令行";
  const std::string workspace = path_text(paths.workspace);
  const std::string agent_dir = path_text(paths.agent_dir);
  log()->info("register: CLI {} agents add {} --workspace {} --agent-dir {}", path_text(*program), id,
              workspace, agent_dir);
  const auto ran = run_openclaw(*program, {"agents", "add", id, "--workspace", workspace, "--agent-dir",
                                           agent_dir, "--non-interactive", "--json"});
  // No result means the command could not be run; the next block handles one that ran but did not
  // succeed. Both return a text that is never empty, because the caller reads an empty one as
  // success.
  if (!ran) {
    log()->warn("CLI error: {}", ran.error().text);
    return "调用 openclaw 失败: " + ran.error().text;
  }
  if (!ran->success()) {
    const std::string err = core::utf8_lossy(ran->err);
    log()->warn("CLI fail (exit={}): {}", ran->status_text(), err);
    // Blank error output adds nothing after the status; otherwise the trimmed output follows it
    // after a colon.
    const std::string detail(core::trim(err));
    return "openclaw agents add 失败（" + ran->status_text() + "）" + (detail.empty() ? "" : "：" + detail);
  }
  log()->info("CLI OK: {}", core::utf8_lossy(ran->out));
  return {};
}

// Removal errors are ignored, since the caller reports the failed registration anyway. A folder
// that existed beforehand stays, together with what lay_out wrote into it.
void take_back(const std::string& id, const AgentPaths& paths, Created created) {
  std::error_code ec;
  if (created.workspace) fs::remove_all(paths.workspace, ec);  // never follows a link
  if (created.base) fs::remove_all(paths.base, ec);
  log()->warn("register_openclaw_agent: agent {} 未能在 OpenClaw 中创建，已撤回本次新建的目录", id);
}

}  // namespace

core::Task<std::string> register_openclaw_agent(std::shared_ptr<connection::GatewayClient> client,
                                                std::string agent_id, std::string agent_name,
                                                std::string identity_content) {
  const auto checked = normalize_agent_id(agent_id);
  if (!checked) throw core::CommandError(checked.error().text);
  // From here on the normalized id is used for paths, commands and the answer, not the text that
  // was passed in.
  const std::string id = *checked;
  const auto sender = client->outgoing_sender();  // decides the fallback, whatever happens meanwhile
  const AgentPaths paths = agent_paths(openclaw_home(), id);

  // Work and arguments are named before each co_await: GCC 12 destroys temporaries of a co_await
  // expression twice.
  struct Laid {
    Created created;
    std::string cli_failure;
  };
  auto lay_out_and_add = [id, paths, agent_name, identity_content] {
    const Created created = lay_out(id, paths, agent_name, identity_content);
    // The folders are laid out first, so the workspace is prepared before the command line is
    // given its path.
    return Laid{created, add_with_cli(id, paths)};
  };
  const Laid laid = co_await core::blocking(std::move(lay_out_and_add));

  bool taken = laid.cli_failure.empty();
  // The gateway is asked only when the command line failed and a sender was there at the start.
  if (!taken && sender) {
    std::string create_method = "agents.create";
    core::Json create_params = {
        {"name", id}, {"workspace", path_text(paths.workspace)}, {"agentDir", path_text(paths.agent_dir)}};
    const auto created =
        co_await connection::send_request(*sender, std::move(create_method), std::move(create_params));
    std::string files_method = "agents.files.set";
    core::Json files_params = {{"agentId", id}, {"name", "identity"}, {"content", identity_content}};
    co_await connection::send_request(*sender, std::move(files_method), std::move(files_params));
    log()->info("RPC sent");
    // Only the answer to agents.create decides whether the gateway took the agent; the result of
    // the identity request is not looked at.
    taken = created.has_value();
  }

  // CheckOnly is used when nobody took the agent. If the command line fails without a connection
  // but an earlier registration left an entry, the outcome is AlreadyThere, nothing is undone and
  // the id is returned as a success.
  const EntryMode mode = taken ? EntryMode::Write : EntryMode::CheckOnly;
  auto record = [id, paths, agent_name, mode] { return record_agent_entry(id, paths, agent_name, mode); };
  const EntryOutcome recorded = co_await core::blocking(std::move(record));
  if (!taken && recorded != EntryOutcome::AlreadyThere) {
    auto undo = [id, paths, created = laid.created] { take_back(id, paths, created); };
    // The undo is awaited before the throw, so the folders have been dealt with by the time the
    // caller sees the error.
    co_await core::blocking(std::move(undo));
    throw core::CommandError("创建 agent " + id + " 失败：" + laid.cli_failure +
                             "；Gateway 未连接，也无法改由 Gateway 创建");
  }
  log()->info("register_openclaw_agent: {} done (config written; gateway hot-reloads via file watcher)", id);
  co_return id;
}

}  // namespace gateway::agents
