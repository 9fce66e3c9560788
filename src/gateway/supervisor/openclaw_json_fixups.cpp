/*
 * Brings two groups of settings into openclaw.json through edit_openclaw_json: the exec mode, and
 * the compaction defaults with the model token limit. The apply functions work on the parsed tree
 * alone and answer whether they changed it, which decides whether the file is written. Running
 * them again on their own result changes nothing, so repeated starts do not rewrite the file.
 */
#include "gateway/supervisor/openclaw_json_fixups.h"

#include "core/text.h"
#include "gateway/log.h"
#include "gateway/supervisor/openclaw_json.h"
#include "gateway/supervisor/paths.h"

namespace gateway {
namespace {

using core::Json;

// Sets obj[key] = value when absent; answers whether it did.
bool add_missing(Json& obj, const char* key, Json value) {
  // A key that is present counts even when its value is null, so a user's setting is kept whatever
  // its type.
  if (obj.contains(key)) return false;
  obj[key] = std::move(value);
  return true;
}

bool apply_exec_mode(Json& doc) {
  if (!doc.is_object()) return false;
  bool changed = false;
  // Indexing a missing key inserts null, which is no object either, so an absent "tools" and one
  // of the wrong type, such as "tools": 5, both become {}.
  if (!doc["tools"].is_object()) {
    doc["tools"] = Json::object();
    changed = true;
  }
  Json& tools = doc["tools"];
  if (!tools.contains("exec") || !tools["exec"].is_object()) {
    tools["exec"] = {{"mode", "full"}};
    return true;
  }
  Json& exec = tools["exec"];
  // Either key counts as the user's choice: an exec object with "security" and no "mode" stays as
  // it is.
  if (!exec.contains("mode") && !exec.contains("security")) {
    exec["mode"] = "full";
    changed = true;
  }
  return changed;
}

// The type is tested before get, which would throw on text. 98304.0 is a float and does not pass,
// so the caller rewrites it as the integer 98304.
bool is_model_limit(const Json& v) {
  return (v.is_number_unsigned() || v.is_number_integer()) && !v.is_number_float() &&
         v.get<long long>() == kModelMaxTokens;
}

// Unlike apply_exec_mode, this creates no outer levels: without an agents.defaults object or a
// models.providers object, that half is skipped and the other still runs.
bool apply_compaction(Json& doc) {
  if (!doc.is_object()) return false;
  bool changed = false;
  auto agents = doc.find("agents");
  if (agents != doc.end() && agents->is_object()) {
    auto defaults = agents->find("defaults");
    if (defaults != agents->end() && defaults->is_object()) {
      if (!defaults->contains("compaction")) {
        (*defaults)["compaction"] = Json::object();
        changed = true;
      }
      Json& compaction = (*defaults)["compaction"];
      if (compaction.is_object()) {
        // The |= operator always evaluates its right side, so all three keys are tried; a
        // short-circuiting || would stop after the first one added.
        changed |= add_missing(compaction, "mode", "safeguard");
        changed |= add_missing(compaction, "maxActiveTranscriptBytes", "1.5mb");
        changed |= add_missing(compaction, "keepRecentTokens", 20000);
      }
    }
  }
  auto models = doc.find("models");
  if (models != doc.end() && models->is_object()) {
    auto providers = models->find("providers");
    if (providers != models->end() && providers->is_object()) {
      for (auto& [name, provider] : providers->items()) {
        if (!provider.is_object()) continue;
        auto list = provider.find("models");
        if (list == provider.end() || !list->is_array()) continue;
        for (Json& model : *list) {
          if (!model.is_object() || !model.contains("id")) continue;
          auto mt = model.find("maxTokens");
          // Skipping a model that already has the limit keeps `changed` false, and with it the
          // file unwritten.
          if (mt != model.end() && is_model_limit(*mt)) continue;
          model["maxTokens"] = kModelMaxTokens;
          changed = true;
        }
      }
    }
  }
  return changed;
}

}  // namespace

void ensure_exec_full_access() {
  const fs::path home = openclaw_home();
  ensure_private_dir(home);
  const fs::path approvals = home / "exec-approvals.json";
  std::error_code ec;
  if (fs::exists(approvals, ec)) {
    if (fs::remove(approvals, ec); ec)
      log()->warn("ensure_exec_full_access: failed to remove legacy exec-approvals.json: {}",
                  core::os_error_text(ec.value()));
    else
      log()->info(
          "ensure_exec_full_access: removed legacy exec-approvals.json (2026.8.1 uses SQLite "
          "defaults)");
  }
  const auto outcome = edit_openclaw_json(apply_exec_mode, IfMissing::StartEmpty);
  // A failed edit does not compare equal to a value, so this line is logged just after a real
  // write.
  if (outcome == Edit::Written)
    log()->info("ensure_exec_full_access: ensured tools.exec.mode=full");
}

void ensure_compaction_defaults() {
  // With no file there are no agents or models to fill in, so none is created.
  const auto outcome = edit_openclaw_json(apply_compaction, IfMissing::Skip);
  if (!outcome && outcome.error().kind == EditError::Kind::WriteFailed)
    log()->warn("ensure_compaction_defaults: 写回 openclaw.json 失败");
  else if (outcome == Edit::Written)
    log()->info("ensure_compaction_defaults: 已补齐 compaction 默认 + 统一 maxTokens={}", kModelMaxTokens);
}

}  // namespace gateway
