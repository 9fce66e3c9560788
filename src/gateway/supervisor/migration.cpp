/*
 * Moves an older OpenClaw home to the form the runtime's OpenClaw works with. The settings file is
 * edited first, then session files are imported, a database column is dropped, and `doctor --fix`
 * runs over the result. The marker is written only after that last step succeeds; otherwise the
 * next call repeats everything, so each step must cope with work already done. The agent table
 * comes from the directories on disk, but what the settings already say about an agent wins.
 */
#include "gateway/supervisor/migration.h"

#include <glib.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "core/text.h"
#include "gateway/log.h"
#include "gateway/supervisor/agent_key.h"
#include "gateway/supervisor/child_process.h"
#include "gateway/supervisor/json_file.h"
#include "gateway/supervisor/openclaw_json.h"
#include "gateway/supervisor/paths.h"

namespace gateway {
namespace {

using core::Json;

// Run with `node -e`, where process.argv[1] is the first argument after the script, so the
// database path needs no quoting inside it. On a repeated run the column is gone, ALTER TABLE
// throws, and the catch turns that into a "skip" line. The busy time-out lets it wait up to 15
// seconds for another connection's lock.
constexpr const char* kDropColumnScript =
    "const { DatabaseSync } = require('node:sqlite');\n"
    "try { const db = new DatabaseSync(process.argv[1]); db.exec('PRAGMA busy_timeout = 15000;'); "
    "db.exec('ALTER TABLE session_pending_inputs DROP COLUMN consumed_event_id'); "
    "console.log('dropped consumed_event_id'); db.close(); }\n"
    "catch (e) { console.log('skip: ' + e.message); }";

bool present(const fs::path& p) {
  std::error_code ec;
  // An error while looking counts as absent.
  return fs::exists(p, ec);
}

// Entries of a directory sorted by name, so the outcome never depends on the file system's
// listing order.
std::vector<fs::directory_entry> sorted_entries(const fs::path& dir) {
  std::vector<fs::directory_entry> entries;
  std::error_code ec;
  fs::directory_iterator it(dir, ec), end;
  // A directory that cannot be opened gives an empty list; an error part-way keeps the entries
  // read so far.
  for (; !ec && it != end; it.increment(ec)) entries.push_back(*it);
  std::sort(entries.begin(), entries.end(),
            [](const auto& a, const auto& b) { return a.path().filename() < b.path().filename(); });
  return entries;
}

fs::path agent_database(const fs::path& agent_dir) { return agent_dir / "agent" / "openclaw-agent.sqlite"; }

// A directory name that may stand on a command line as one argument.
bool usable_name(const std::string& name) { return !name.empty() && name[0] != '-' && core::is_valid_utf8(name); }

// The first 200 characters of a child's error output.
std::string excerpt(const std::string& bytes) {
  const std::string text = core::utf8_lossy(bytes);
  // Counts characters, not bytes: 200 characters of three bytes each are 600 bytes and pass uncut.
  // The lossy conversion comes first because the GLib functions need valid UTF-8.
  if (g_utf8_strlen(text.c_str(), static_cast<gssize>(text.size())) <= 200) return text;
  const char* cut = g_utf8_offset_to_pointer(text.c_str(), 200);
  return std::string(text.c_str(), cut);
}

bool erase_member(Json& obj, const char* key) { return obj.erase(key) > 0; }

// Edits the document in place and tells whether anything changed. Members are added only where
// they are absent, so a second pass over its own result changes nothing as long as the agent
// directories stay the same.
bool clean_config(Json& doc, const fs::path& home) {
  if (!doc.is_object() || doc.empty()) return false;
  bool changed = false;
  if (auto meta = doc.find("meta"); meta != doc.end() && meta->is_object()) {
    // The `|=` matters: with `||` the second member would stay whenever the first had been
    // removed.
    changed |= erase_member(*meta, "lastTouchedAt");
    changed |= erase_member(*meta, "lastTouchedVersion");
    if (meta->empty()) {
      doc.erase("meta");
      changed = true;
    }
  }
  auto agents = doc.find("agents");
  if (agents == doc.end() || !agents->is_object()) return changed;
  auto defaults = agents->find("defaults");
  const bool has_defaults = defaults != agents->end() && defaults->is_object();
  if (has_defaults) {
    if (auto c = defaults->find("compaction"); c != defaults->end() && c->is_object())
      changed |= erase_member(*c, "reserveTokensFloor");
  }
  if (!agents->contains("ownership")) {
    (*agents)["ownership"] = "explicit";
    changed = true;
  }
  if (has_defaults && !defaults->contains("systemAgent")) {
    (*defaults)["systemAgent"] = {{"agentId", "main"}};
    changed = true;
  }
  const Json existing = agents->contains("entries") ? (*agents)["entries"] : Json();
  const Json merged = merge_agent_entries(existing, rebuild_agent_table(home));
  // The merge keeps existing members, so on a repeated run both sides are equal and no change is
  // reported. The "list" member goes only when "entries" is written.
  if (!agents->contains("entries") || existing != merged) {
    agents->erase("list");
    (*agents)["entries"] = merged;
    changed = true;
  }
  return changed;
}

void import_sessions(const fs::path& node, const fs::path& script, const fs::path& agents_dir) {
  for (const auto& entry : sorted_entries(agents_dir)) {
    const std::string name = entry.path().filename().string();
    const fs::path sessions = entry.path() / "sessions" / "sessions.json";
    if (!present(sessions) || !usable_name(name)) continue;
    log()->info("ensure_openclaw_v81_upgrade: migrating sessions for agent {}", name);
    run_command({node.string(), script.string(), "doctor", "--session-sqlite", "import",
                 "--session-sqlite-agent", name},
                {.timeout = limits::openclaw});
    // The command's result is not looked at: a sessions.json that is still there is the sign of an
    // incomplete import. Moving it aside makes later runs pass over this agent.
    if (present(sessions)) {
      std::error_code ec;
      fs::rename(sessions, sessions.parent_path() / "sessions.json.bak", ec);
      log()->warn("ensure_openclaw_v81_upgrade: session migration incomplete for {}, renamed to .bak", name);
    }
  }
}

void drop_obsolete_column(const fs::path& node, const fs::path& agents_dir) {
  for (const auto& entry : sorted_entries(agents_dir)) {
    const fs::path db = agent_database(entry.path());
    if (!present(db)) continue;
    // The outcome is ignored, so one database that fails does not stop the others.
    run_command({node.string(), "-e", kDropColumnScript, db.string()}, {.timeout = limits::node_script});
  }
}

}  // namespace

fs::path v81_marker_path() { return tidaro_data_dir() / "v81_upgrade_done"; }

Json rebuild_agent_table(const fs::path& home) {
  Json table = Json::object();
  std::map<std::string, std::string> by_key;  // folded key -> directory name in the table
  for (const auto& entry : sorted_entries(home / "agents")) {
    std::error_code ec;
    const std::string name = entry.path().filename().string();
    if (!entry.is_directory(ec) || !core::is_valid_utf8(name)) continue;
    const bool has_db = present(agent_database(entry.path()));
    // "main" gets an empty object. With the home "/h", a directory "work" gets agentDir
    // "/h/agents/work/agent" and workspace "/h/workspace/work".
    const Json value = name == "main" ? Json::object()
                                      : Json{{"agentDir", core::utf8_lossy((entry.path() / "agent").string())},
                                             {"name", name},
                                             {"workspace", core::utf8_lossy((home / "workspace" / name).string())}};
    const std::string key = nfc_fold_key(name);
    // Say A and B share a key and A sorts first. B takes over only if it has a database and A has
    // none; when both or neither have one, A stays. The map then remembers the winner, against
    // which a third directory is measured.
    auto earlier = by_key.find(key);
    if (earlier == by_key.end()) {
      by_key[key] = name;
      table[name] = value;
    } else if (!present(agent_database(home / "agents" / earlier->second)) && has_db) {
      log()->info("ensure_openclaw_v81_upgrade: 重复目录替换 {} → {}", earlier->second, name);
      table.erase(earlier->second);
      earlier->second = name;
      table[name] = value;
    } else {
      log()->warn("ensure_openclaw_v81_upgrade: 跳过重复 agent 目录 '{}'（与 '{}' 折叠后同 id）", name,
                  earlier->second);
    }
  }
  // Covers a missing "main" directory as well as one that gave way to another with the same key.
  if (!table.contains("main")) table["main"] = Json::object();
  return table;
}

Json merge_agent_entries(const Json& existing, const Json& table) {
  Json merged = existing.is_object() ? existing : Json::object();
  for (const auto& [key, fresh] : table.items()) {
    auto it = merged.find(key);
    // An entry that is missing or not an object is taken whole from the table.
    if (it == merged.end() || !it->is_object()) {
      merged[key] = fresh;
      continue;
    }
    // For example, an existing entry holding only the name "Old" keeps it and gains agentDir and
    // workspace.
    for (const auto& [member, value] : fresh.items())
      if (!it->contains(member)) (*it)[member] = value;
  }
  return merged;
}

void ensure_openclaw_v81_upgrade(const fs::path& node, const fs::path& script) {
  const fs::path marker = v81_marker_path();
  if (present(marker)) return;
  const fs::path home = openclaw_home();
  const fs::path agents_dir = home / "agents";

  const auto outcome =
      edit_openclaw_json([&](Json& doc) { return clean_config(doc, home); }, IfMissing::Skip);
  if (outcome == Edit::Written)
    log()->info("ensure_openclaw_v81_upgrade: cleaned legacy openclaw.json fields");

  import_sessions(node, script, agents_dir);
  drop_obsolete_column(node, agents_dir);

  const auto fix =
      run_command({node.string(), script.string(), "doctor", "--fix"}, {.timeout = limits::openclaw});
  if (!fix) {
    log()->warn("ensure_openclaw_v81_upgrade: doctor --fix failed: {}", fix.error().text);
    // Leaving without the marker makes the next gateway start try the whole migration again.
    return;
  }
  if (!fix->success()) {
    log()->warn("ensure_openclaw_v81_upgrade: doctor --fix exit {}: {}", fix->status_text(), excerpt(fix->err));
    return;
  }
  log()->info("ensure_openclaw_v81_upgrade: doctor --fix completed");
  // Only the marker's existence is ever tested here, not its content. If the directory or the file
  // cannot be made, the migration simply runs again.
  if (ensure_private_dir(marker.parent_path())) replace_file(marker, "v81");
}

}  // namespace gateway
