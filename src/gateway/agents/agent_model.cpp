/*
 * Reads and writes one agent's model choice in openclaw.json. Both directions turn the agent id
 * into a key with nfc_fold_key, so what the setter stores under agents.entries is what the getter
 * looks up. The getter falls back to the default model found in the same parsed document. The
 * setter changes the document inside the callback of edit_openclaw_json and reloads the gateway
 * only after an edit that neither failed nor was refused.
 */
#include "gateway/agents/agent_model.h"

#include "core/command.h"
#include "gateway/models/model_ref.h"
#include "gateway/models/reload.h"
#include "gateway/supervisor/agent_key.h"
#include "gateway/supervisor/json_file.h"
#include "gateway/supervisor/openclaw_json.h"
#include "gateway/supervisor/paths.h"

namespace gateway::agents {
namespace {

// Gives null at the first key that is absent or whose parent is not an object, so callers need no
// checks of their own. The result points into root, which must outlive it.
const core::Json* find_path(const core::Json& root, std::initializer_list<std::string_view> keys) {
  const core::Json* node = &root;
  for (auto key : keys) {
    if (!node->is_object()) return nullptr;
    auto it = node->find(key);
    if (it == node->end()) return nullptr;
    node = &*it;
  }
  return node;
}

bool non_empty_text(const core::Json& v) { return v.is_string() && !v.get_ref<const std::string&>().empty(); }

}  // namespace

core::Json get_agent_model(const std::string& agent_id) {
  // An unreadable or invalid file leaves this empty object in place, so the lookups below find
  // nothing and the default lookup still gets an object.
  core::Json config = core::Json::object();
  if (auto text = read_file_text(openclaw_json_path())) {
    if (auto parsed = core::parse_json(*text)) config = std::move(*parsed);
  }
  const core::Json* entry = find_path(config, {"agents", "entries", nfc_fold_key(agent_id)});
  const core::Json* model = entry ? find_path(*entry, {"model"}) : nullptr;

  std::optional<std::string> chosen;
  // A model member without usable text leaves chosen empty but still counts as overridden:
  // {"primary": ""} answers the default model with overridden true.
  if (model && model->is_object()) {
    if (auto primary = model->find("primary"); primary != model->end() && non_empty_text(*primary))
      chosen = primary->get<std::string>();
  } else if (model && non_empty_text(*model)) {
    chosen = model->get<std::string>();
  }
  if (!chosen) chosen = models::read_default_model(config);
  return core::Json{{"model", chosen ? core::Json(*chosen) : core::Json(nullptr)},
                    {"overridden", model != nullptr}};
}

std::string set_agent_model(const std::string& agent_id, const std::string& provider,
                            const std::string& model_id) {
  if (agent_id.empty() || provider.empty() || model_id.empty())
    throw core::CommandError("agent_id、provider 和 model_id 不能为空");
  const std::string key = nfc_fold_key(agent_id);
  const core::Json value = {{"primary", models::model_ref(provider, model_id)}};

  // Carries the reason for a refusal out of the callback, which can only return a bool; it is
  // looked at once the edit has returned without an error.
  std::string refused;
  const auto edited = edit_openclaw_json([&](core::Json& root) {
    if (!root.is_object()) {
      refused = "openclaw.json 的内容不是对象，未修改";
      return false;
    }
    // A missing or non-object agents or entries is replaced with an empty structure, whereas an
    // agent entry that is not an object is refused further down.
    if (!root.contains("agents") || !root["agents"].is_object())
      root["agents"] = {{"entries", core::Json::object()}};
    core::Json& agents = root["agents"];
    if (!agents.contains("entries") || !agents["entries"].is_object())
      agents["entries"] = core::Json::object();
    core::Json& entries = agents["entries"];
    if (!entries.contains(key)) {
      entries[key] = {{"model", value}};
      return true;
    }
    if (!entries[key].is_object()) {
      refused = "agent " + agent_id + " 的配置项不是对象，未修改";
      return false;
    }
    entries[key]["model"] = value;
    return true;
  });
  if (!edited) {
    if (edited.error().kind == EditError::Kind::WriteFailed)
      throw core::CommandError("写入配置失败: " + edited.error().text);
    throw core::CommandError("读取 openclaw.json 失败（文件不可读或不是有效 JSON），未修改: " +
                             edited.error().text);
  }
  if (!refused.empty()) throw core::CommandError(refused);
  models::reload_gateway();
  return "ok";
}

}  // namespace gateway::agents
