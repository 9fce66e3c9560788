/*
 * Answers questions about the providers in a parsed openclaw.json. The three queries share one
 * lookup of models.providers and one test for a usable key, so a provider without such a key
 * counts as absent in all of them. Keys enter a result only through mask_api_key. Each level's
 * type is tested before it is used, which is how malformed input ends in an empty answer instead
 * of an exception.
 */
#include "gateway/models/provider_queries.h"

#include <algorithm>
#include <optional>
#include <string>

#include "gateway/models/key_mask.h"
#include "gateway/models/model_ref.h"
#include "core/text.h"

namespace gateway::models {
namespace {

// The pointer leads into `root`, so it is valid only while that tree lives and is not changed.
const core::Json* providers_of(const core::Json& root) {
  if (!root.is_object()) return nullptr;
  auto models = root.find("models");
  if (models == root.end() || !models->is_object()) return nullptr;
  auto providers = models->find("providers");
  if (providers == models->end() || !providers->is_object()) return nullptr;
  return &*providers;
}

// The entry's key when it is a text that is not blank.
std::optional<std::string> usable_key(const core::Json& entry) {
  if (!entry.is_object()) return std::nullopt;
  auto key = entry.find("apiKey");
  // Trimming serves the test alone; the key is returned as stored, with any blanks around it.
  if (key == entry.end() || !key->is_string() || core::trim(key->get_ref<const std::string&>()).empty()) return std::nullopt;
  return key->get<std::string>();
}

std::string text_or_empty(const core::Json& object, const char* key) {
  auto it = object.find(key);
  return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
}

}  // namespace

core::Json list_ai_providers(const core::Json& root) {
  core::Json rows = core::Json::array();   // the default row(s)
  core::Json others = core::Json::array();
  const core::Json* providers = providers_of(root);
  if (!providers) return rows;
  std::optional<ModelRef> def;
  if (auto ref = read_default_model(root)) def = split_model_ref(*ref);
  // A reference without a provider part is dropped, as it would otherwise match an entry stored
  // under an empty id.
  if (def && def->provider.empty()) def.reset();

  for (const auto& [provider, entry] : providers->items()) {  // std::map: byte order of the ids
    const auto key = usable_key(entry);
    // Past this line the entry is known to be an object, because usable_key answers nothing for
    // other types.
    if (!key) continue;
    auto models = entry.find("models");
    if (models == entry.end() || !models->is_array()) continue;
    for (const auto& model : *models) {
      if (!model.is_object()) continue;
      const std::string id = text_or_empty(model, "id");
      if (id.empty()) continue;
      auto name = model.find("name");
      // The same id stored twice under the default provider marks both rows, so there can be more
      // than one default row.
      const bool is_default = def && def->provider == provider && def->model == id;
      (is_default ? rows : others)
          .push_back({{"provider", provider},
                      {"model", id},
                      {"name", name != model.end() && name->is_string() ? name->get<std::string>() : id},
                      {"apiKeyMasked", mask_api_key(*key)},
                      {"isDefault", is_default}});
    }
  }
  // With m1 under provider a, m2 and m3 under b, and b's m3 as the default, the rows come out as
  // m3, m1, m2.
  for (auto& row : others) rows.push_back(std::move(row));
  return rows;
}

core::Json get_ai_provider_config(const core::Json& root) {
  const core::Json unconfigured = {{"configured", false}};
  // The default as stored, a text or an object's "primary" (here an empty text still splits).
  std::optional<std::string> stored;
  // A const JSON object must not be indexed with a missing key, so contains goes before each step
  // down.
  if (root.is_object() && root.contains("agents")) {
    const core::Json& agents = root["agents"];
    if (agents.is_object() && agents.contains("defaults") && agents["defaults"].is_object() &&
        agents["defaults"].contains("model")) {
      const core::Json& model = agents["defaults"]["model"];
      if (model.is_string()) stored = model.get<std::string>();
      if (model.is_object() && model.contains("primary") && model["primary"].is_string())
        stored = model["primary"].get<std::string>();
    }
  }
  if (!stored) return unconfigured;
  const auto ref = split_model_ref(*stored);
  if (!ref || ref->provider.empty()) return unconfigured;
  const core::Json* providers = providers_of(root);
  // Only the provider has to exist. The model is reported as the reference names it, without a
  // look into the entry's own list.
  if (!providers || !providers->contains(ref->provider)) return unconfigured;
  const core::Json& entry = (*providers)[ref->provider];
  const auto key = usable_key(entry);
  if (!key) return unconfigured;
  return {{"configured", true},
          {"provider", ref->provider},
          {"model", ref->model},
          {"baseUrl", text_or_empty(entry, "baseUrl")},
          {"apiKeyMasked", mask_api_key(*key)}};
}

bool has_ai_provider(const core::Json& root) {
  const core::Json* providers = providers_of(root);
  if (!providers) return false;
  // Iterating the object yields its values, the entries. A key is enough here: a provider with a
  // key but no models counts, although list_ai_providers shows no row for it.
  return std::any_of(providers->begin(), providers->end(), [](const core::Json& e) { return usable_key(e).has_value(); });
}

}  // namespace gateway::models
