/*
 * Turns a request into changes to the openclaw.json tree. resolve_provider completes the request
 * from the catalogue's defaults without seeing the tree; apply_provider then writes the result
 * into the models, agents and gateway sections, in that order. No state is kept between calls: the
 * tree passed by reference is the only thing changed. The two edits that can fail,
 * apply_provider_key and remove_model, do so before their first change to it.
 */
#include "gateway/models/provider_edits.h"

#include "gateway/models/key_mask.h"
#include "gateway/models/model_ref.h"
#include "gateway/models/provider_catalogue.h"

namespace gateway::models {
namespace {

// `parent[key]`, replaced by `fresh` when missing or not an object.
core::Json& object_at(core::Json& parent, const char* key, const core::Json& fresh = core::Json::object()) {
  // Indexing inserts a null when the key is missing, so the one type test below covers both the
  // missing and the wrongly typed case.
  core::Json& child = parent[key];
  if (!child.is_object()) child = fresh;
  return child;
}

bool is_nonempty_text(const core::Json* v) { return v && v->is_string() && !v->get_ref<const std::string&>().empty(); }

// Null stands for a missing key as well as for a value that is not an object, so callers may pass
// array elements of any type.
const core::Json* find(const core::Json& object, const char* key) {
  if (!object.is_object()) return nullptr;
  auto it = object.find(key);
  return it == object.end() ? nullptr : &*it;
}

// The entry's models with the new ones merged: a model named again moves to the end, in the
// order given; a new model without an id is not added.
core::Json merged_models(const core::Json* stored, const core::Json& given) {
  // Works on a copy, and a stored value that is not an array counts as an empty list. With a, b, c
  // stored and b, d given, the result is a, c, b, d; an id given twice keeps its last description.
  core::Json list = stored && stored->is_array() ? *stored : core::Json::array();
  for (const auto& model : given) {
    const core::Json* id = find(model, "id");
    if (!is_nonempty_text(id)) continue;
    core::Json kept = core::Json::array();
    for (auto& old : list) {
      const core::Json* old_id = find(old, "id");
      // Stored models without an id match nothing and are carried over. Moving them out is fine
      // because `kept` replaces `list` at the end of the round.
      if (!(old_id && *old_id == *id)) kept.push_back(std::move(old));
    }
    kept.push_back(model);
    list = std::move(kept);
  }
  return list;
}

void store_provider(core::Json& providers, const ResolvedProvider& p) {
  auto it = providers.find(p.provider);
  // A null entry is updated as if it were an empty object; any other value that is not an object
  // is overwritten whole.
  const bool updatable = it != providers.end() && (it->is_object() || it->is_null());
  if (!updatable) {
    core::Json entry = {{"baseUrl", p.base_url}, {"api", p.api}, {"apiKey", p.api_key}, {"models", p.models}};
    if (p.auth_header) entry["authHeader"] = true;
    providers[p.provider] = std::move(entry);
    return;
  }
  // Only the keys named below are touched, so whatever else the entry carries survives the update.
  core::Json& entry = *it;
  if (entry.is_null()) entry = core::Json::object();
  entry["baseUrl"] = p.base_url;
  entry["api"] = p.api;
  entry["apiKey"] = p.api_key;
  // The flag is only ever stored as true, so switching it off means erasing what an earlier write
  // may have left.
  if (p.auth_header)
    entry["authHeader"] = true;
  else
    entry.erase("authHeader");
  entry["models"] = merged_models(find(entry, "models"), p.models);
}

// The candidate is the request's default model, else the id of the first given model. Without
// either, the tree stays as it is.
void ensure_default_model(core::Json& root, const ResolvedProvider& p) {
  std::optional<std::string> candidate = p.default_model;
  if (!candidate && !p.models.empty()) {
    const core::Json* id = find(p.models.front(), "id");
    if (is_nonempty_text(id)) candidate = id->get<std::string>();
  }
  // A default already in the tree wins, even over one named in the request; changing it takes
  // apply_default_model.
  if (!candidate || read_default_model(root)) return;
  apply_default_model(root, p.provider, *candidate);
}

bool ensure_local_token_auth(core::Json& root, const std::function<std::string()>& new_token) {
  core::Json& gateway = object_at(root, "gateway", {{"auth", core::Json::object()}});
  // Set only when absent, so another mode chosen for the gateway stands. The auth mode further
  // down is treated differently and always overwritten.
  if (!gateway.contains("mode")) gateway["mode"] = "local";
  core::Json& auth = object_at(gateway, "auth");
  bool generated = false;
  // A non-empty token is kept; a missing, empty or non-text one is replaced.
  if (!is_nonempty_text(find(auth, "token"))) {
    auth["token"] = new_token();
    generated = true;
  }
  auth["mode"] = "token";
  return generated;
}

// The provider entry under models.providers, when both levels are objects.
core::Json* provider_entry(core::Json& root, const std::string& provider) {
  // Looks up with find, not by indexing, so a failed search adds nothing to the tree. The entry
  // may be of any type, null included; callers must test it.
  if (!root.is_object()) return nullptr;
  auto models = root.find("models");
  if (models == root.end() || !models->is_object()) return nullptr;
  auto providers = models->find("providers");
  if (providers == models->end() || !providers->is_object()) return nullptr;
  auto entry = providers->find(provider);
  return entry == providers->end() ? nullptr : &*entry;
}

}  // namespace

core::Result<ResolvedProvider> resolve_provider(const ProviderRequest& r) {
  if (r.provider.empty() || r.api_key.empty()) return core::fail(kEmptyProviderOrKey);
  if (has_control_chars(r.api_key)) return core::fail(kKeyControlChars);
  ProviderDefaults defaults = provider_defaults(r.provider);
  ResolvedProvider p;
  p.provider = r.provider;
  p.api_key = r.api_key;
  // An empty text counts as not given, here and for the base URL.
  p.api = r.api_type && !r.api_type->empty() ? *r.api_type : defaults.api;
  p.base_url = r.base_url && !r.base_url->empty() ? *r.base_url : defaults.base_url;
  // Unlike the texts, an explicit false counts as given and overrides a default of true.
  p.auth_header = r.auth_header.value_or(defaults.auth_header);
  // A given list replaces the catalogue's models entirely, even when it is empty.
  p.models = r.models ? to_json(*r.models) : std::move(defaults.models);
  if (r.default_model && !r.default_model->empty()) p.default_model = r.default_model;
  // Checked last because the address may come from the request or the catalogue; it is empty only
  // when neither has one.
  if (p.base_url.empty()) return core::fail(kCustomNeedsBaseUrl);
  return p;
}

bool apply_provider(core::Json& root, const ResolvedProvider& p, const std::function<std::string()>& new_token) {
  // False here means that no token was generated, not that the edit failed.
  if (!root.is_object()) return false;
  core::Json& models = object_at(root, "models", {{"providers", core::Json::object()}});
  // The fallback above applies only when `models` itself is replaced; an existing object without
  // providers is completed here.
  if (!models.contains("providers")) models["providers"] = core::Json::object();
  if (core::Json& providers = models["providers"]; providers.is_object()) store_provider(providers, p);
  ensure_default_model(root, p);
  return ensure_local_token_auth(root, new_token);
}

core::Result<void> apply_provider_key(core::Json& root, const std::string& provider, const std::string& api_key) {
  core::Json* entry = provider_entry(root, provider);
  // A null entry counts as a configured provider and becomes an object holding just the key.
  if (!entry || !(entry->is_object() || entry->is_null())) return core::fail(kProviderNotFound);
  if (entry->is_null()) *entry = core::Json::object();
  (*entry)["apiKey"] = api_key;
  return {};
}

core::Result<void> remove_model(core::Json& root, const std::string& provider, const std::string& model_id) {
  // Comes first, so refusing to delete the default leaves the tree untouched.
  if (auto def = read_default_model(root)) {
    auto ref = split_model_ref(*def);
    if (ref && ref->provider == provider && ref->model == model_id) return core::fail(kDefaultModelKept);
  }
  core::Json* entry = provider_entry(root, provider);
  if (!entry) return {};
  // Indexing adds a null when the key is missing, which does not last: an entry without a model
  // list is erased below.
  core::Json* models = entry->is_object() ? &(*entry)["models"] : nullptr;
  if (models && models->is_array()) {
    core::Json kept = core::Json::array();
    // Every model with this id goes, duplicates included; models without a text id stay.
    for (auto& m : *models) {
      const core::Json* id = find(m, "id");
      if (!(id && id->is_string() && id->get_ref<const std::string&>() == model_id)) kept.push_back(std::move(m));
    }
    *models = std::move(kept);
  }
  // Removing m1 from m1, m2 keeps the provider; removing it from a list of m1 alone drops it. An
  // entry whose list was already empty or missing goes too. Indexing creates nothing here, since
  // provider_entry has found both levels. `entry` and `models` dangle after the erase.
  if (!models || !models->is_array() || models->empty()) root["models"]["providers"].erase(provider);
  return {};
}

void apply_default_model(core::Json& root, const std::string& provider, const std::string& model_id) {
  if (!root.is_object()) return;
  core::Json& agents = object_at(root, "agents", {{"defaults", core::Json::object()}});
  core::Json& defaults = object_at(agents, "defaults");
  // Assigned whole: a default stored as plain text becomes an object, and an earlier object is
  // replaced rather than merged.
  defaults["model"] = {{"primary", model_ref(provider, model_id)}};
}

}  // namespace gateway::models
