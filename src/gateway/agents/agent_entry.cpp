/*
 * Adds an agent to openclaw.json unless the file already knows it. The whole decision is made in
 * the callback given to edit_openclaw_json: it inspects the parsed root, changes it only on the
 * way to a write, and returns true to have it saved. Its finding leaves through the captured
 * `outcome`, which the code after the edit then combines with the errors of the edit itself.
 */
#include "gateway/agents/agent_entry.h"

#include "gateway/log.h"
#include "gateway/supervisor/agent_key.h"
#include "gateway/supervisor/openclaw_json.h"
#include "gateway/supervisor/paths.h"

namespace gateway::agents {
namespace {

// Compares exactly; list items that are not objects, or whose id is not a string, are passed over.
bool list_has_id(const core::Json& agents, const std::string& id) {
  const auto list = agents.find("list");
  if (list == agents.end() || !list->is_array()) return false;
  for (const auto& item : *list) {
    if (!item.is_object()) continue;
    if (auto it = item.find("id"); it != item.end() && it->is_string() && *it == id) return true;
  }
  return false;
}

bool entries_have(const core::Json& agents, const std::string& name) {
  const auto entries = agents.find("entries");
  return entries != agents.end() && entries->is_object() && entries->contains(name);
}

}  // namespace

core::Json agent_entry(const AgentPaths& paths, const std::string& agent_name) {
  return core::Json{{"agentDir", path_text(paths.agent_dir)},
                    {"name", agent_name},
                    {"workspace", path_text(paths.workspace)}};
}

EntryOutcome record_agent_entry(const std::string& id, const AgentPaths& paths, const std::string& agent_name,
                                EntryMode mode) {
  const std::string key = nfc_fold_key(id);
  const auto file = openclaw_json_path();
  EntryOutcome outcome = EntryOutcome::NoAgentsObject;
  auto no_agents = [&] {
    log()->warn(
        "register_openclaw_agent: openclaw.json 顶层结构异常，拒写 agent {} ({} 已被 server/clobbered "
        "备份保护)",
        id, path_text(file));
    outcome = EntryOutcome::NoAgentsObject;
  };

  const auto edited = edit_openclaw_json(
      [&](core::Json& root) {
        if (!root.is_object()) {
          outcome = EntryOutcome::RootNotObject;
          return false;
        }
        const auto agents_it = root.find("agents");
        if (agents_it == root.end() || !agents_it->is_object()) {
          no_agents();
          return false;
        }
        core::Json& agents = *agents_it;
        // Both the folded key and the raw id are looked up, so an entry stored under either
        // spelling prevents a second one.
        if (entries_have(agents, key) || list_has_id(agents, key) || entries_have(agents, id) ||
            list_has_id(agents, id)) {
          log()->info("openclaw.json already has agent {} (normalized={})", id, key);
          outcome = EntryOutcome::AlreadyThere;
          return false;
        }
        // Leaves before anything in `root` is changed.
        if (mode == EntryMode::CheckOnly) {
          outcome = EntryOutcome::WouldWrite;
          return false;
        }
        // Assigning by key needs an object, so a missing or differently typed `entries` is
        // replaced by an empty one first.
        if (!agents.contains("entries") || !agents["entries"].is_object())
          agents["entries"] = core::Json::object();
        core::Json& entries = agents["entries"];
        entries[key] = agent_entry(paths, agent_name);
        // One entry that is not an object stops the save; the new entry then exists only in the
        // in-memory `root`.
        for (const auto& [name, entry] : entries.items()) {
          if (!entry.is_object()) {
            log()->warn("register_openclaw_agent: entry 不是 object，跳过写盘");
            outcome = EntryOutcome::EntryNotObject;
            return false;
          }
        }
        outcome = EntryOutcome::Written;
        return true;
      },
      IfMissing::Skip);

  if (!edited) {
    if (edited.error().kind == EditError::Kind::Damaged) {
      no_agents();  // a damaged file counts as an empty one: no `agents` to add to
      return outcome;
    }
    // Replaces whatever the callback noted, which may already be Written, since that is set before
    // the save happens.
    return EntryOutcome::WriteFailed;
  }
  if (*edited == Edit::Missing) no_agents();
  if (outcome == EntryOutcome::Written) log()->info("openclaw.json updated with agent {} (key={})", id, key);
  return outcome;
}

}  // namespace gateway::agents
