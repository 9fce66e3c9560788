/*
 * Reads and edits the web-search settings inside the JSON tree of openclaw.json, for one command
 * that shows them and one that saves them. A save trims and checks the given keys, merges them
 * into the tree inside an edit callback, derives the provider there, and then reloads the gateway.
 * The view reports the provider named in the file, while a save works it out again from the keys.
 * Writing creates missing objects on the way down; reading stops with an empty text at the first
 * missing step.
 */
#include "gateway/models/web_search.h"

#include "core/command.h"
#include "gateway/log.h"
#include "gateway/models/key_mask.h"
#include "gateway/models/reload.h"
#include "gateway/supervisor/openclaw_json.h"
#include "gateway/supervisor/paths.h"
#include "core/text.h"

namespace gateway::models {
namespace {

// Indexing inserts a missing key as null, and anything that is not an object is replaced by an
// empty one, so nested calls can build a path that does not exist yet. The parent itself must
// already be an object, and the reference points into the tree.
core::Json& object_at(core::Json& parent, const char* key) {
  core::Json& child = parent[key];
  if (!child.is_object()) child = core::Json::object();
  return child;
}

// Writes a plug-in's search key (also the empty text), its enabled flag and region when asked.
void ensure_plugin_web_search(core::Json& root, const char* plugin, const std::string& key, bool write_enabled,
                              const char* region) {
  core::Json& entry = object_at(object_at(object_at(root, "plugins"), "entries"), plugin);
  // Where the flag is written it follows the key, so clearing the key also disables the plug-in.
  if (write_enabled) entry["enabled"] = !key.empty();
  core::Json& search = object_at(object_at(entry, "config"), "webSearch");
  search["apiKey"] = key;
  if (region) search["region"] = region;
}

// The word the log uses for one key of the request.
const char* change_word(const std::optional<std::string>& key) {
  if (!key) return "不动";
  return key->empty() ? "清空" : "已填";
}

}  // namespace

std::string read_web_search_key(const core::Json& root, const std::string& plugin) {
  // Walks by pointer, so no subtree is copied and the tree gains no keys from being read.
  const core::Json* node = &root;
  for (const std::string& key : {std::string("plugins"), std::string("entries"), plugin, std::string("config"),
                                 std::string("webSearch"), std::string("apiKey")}) {
    if (!node->is_object()) return {};
    auto it = node->find(key);
    if (it == node->end()) return {};
    node = &*it;
  }
  return node->is_string() ? node->get<std::string>() : std::string();
}

core::Json web_search_view(const std::optional<core::Json>& root) {
  if (!root) return {{"configured", false}};
  const std::string minimax = read_web_search_key(*root, "minimax");
  const std::string tavily = read_web_search_key(*root, "tavily");
  std::string provider;
  if (root->is_object()) {
    const auto& r = *root;
    // Each level is tested for presence and type before it is indexed, because indexing a const
    // tree with a missing key is not allowed.
    if (r.contains("tools") && r["tools"].is_object() && r["tools"].contains("web") && r["tools"]["web"].is_object() &&
        r["tools"]["web"].contains("search") && r["tools"]["web"]["search"].is_object()) {
      const auto& search = r["tools"]["web"]["search"];
      if (search.contains("provider") && search["provider"].is_string()) provider = search["provider"];
    }
  }
  return {{"configured", !minimax.empty() || !tavily.empty()},
          {"provider", provider},
          {"minimaxKeyConfigured", !minimax.empty()},
          {"minimaxKeyMasked", minimax.empty() ? std::string() : mask_api_key(minimax)},
          {"tavilyKeyConfigured", !tavily.empty()},
          {"tavilyKeyMasked", tavily.empty() ? std::string() : mask_api_key(tavily)}};
}

std::string apply_web_search(core::Json& root, const WebSearchKeys& keys) {
  // A key in the request wins over the stored one, even when empty. With "a" stored for minimax
  // and "b" for tavily, a request that clears minimax leaves "" and "b", so the provider becomes
  // "tavily".
  const std::string minimax = keys.minimax ? *keys.minimax : read_web_search_key(root, "minimax");
  const std::string tavily = keys.tavily ? *keys.tavily : read_web_search_key(root, "tavily");
  const std::string provider = !minimax.empty() ? "minimax" : !tavily.empty() ? "tavily" : "";
  if (!root.is_object()) return provider;
  core::Json& search = object_at(object_at(object_at(root, "tools"), "web"), "search");
  search["enabled"] = !provider.empty();
  if (provider.empty())
    search.erase("provider");
  else
    search["provider"] = provider;
  if (keys.minimax) ensure_plugin_web_search(root, "minimax", *keys.minimax, false, "cn");
  if (keys.tavily) ensure_plugin_web_search(root, "tavily", *keys.tavily, true, nullptr);
  return provider;
}

core::Json get_web_search_config() { return web_search_view(read_openclaw_json()); }

std::string configure_web_search(WebSearchKeys keys) {
  if (keys.minimax) keys.minimax = std::string(core::trim(*keys.minimax));
  if (keys.tavily) keys.tavily = std::string(core::trim(*keys.tavily));
  // Runs before the edit, so a rejected key leaves the file untouched.
  for (const auto* key : {&keys.minimax, &keys.tavily}) {
    if (*key && has_control_chars(**key)) throw core::CommandError(kKeyControlChars);
  }
  std::string provider;
  const auto outcome = edit_openclaw_json([&](core::Json& root) {
    provider = apply_web_search(root, keys);
    return true;
  });
  if (!outcome) throw core::CommandError(edit_error_text(outcome.error()));
  // Logs only a word for each key, never its text.
  log()->info("configure_web_search: provider={} minimax={} tavily={} -> {}", provider, change_word(keys.minimax),
              change_word(keys.tavily), openclaw_json_path().string());
  // Reached only after a successful edit, since a failed one has thrown above.
  reload_gateway();
  return "ok";
}

}  // namespace gateway::models
