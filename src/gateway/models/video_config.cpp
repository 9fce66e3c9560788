/*
 * Loads, checks and saves the list of video models. Saving completes the given list with stored
 * keys, validates it as a whole and then replaces the file; reading turns the parsed file into
 * rows with masked keys. The functions in between take the document as an optional, so a missing
 * or unparsable file takes the same path as one without models.
 */
#include "gateway/models/video_config.h"

#include "core/command.h"
#include "gateway/log.h"
#include "gateway/models/key_mask.h"
#include "gateway/supervisor/json_file.h"
#include "gateway/supervisor/paths.h"
#include "core/text.h"

namespace gateway::models {
namespace {

// Gives the empty text for anything but a text, so list elements of any type can be passed in.
std::string text_at(const core::Json& object, const char* key) {
  if (!object.is_object()) return {};
  auto it = object.find(key);
  return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
}

const core::Json& models_of(const std::optional<core::Json>& doc) {
  // Static because a reference to it is returned; otherwise the result points into `doc` and must
  // not outlive it.
  static const core::Json none = core::Json::array();
  if (!doc || !doc->is_object()) return none;
  auto it = doc->find("models");
  return it != doc->end() && it->is_array() ? *it : none;
}

}  // namespace

std::filesystem::path video_config_path() { return tidaro_data_dir() / "video.json"; }

core::Json video_config_view(const std::optional<core::Json>& doc) {
  core::Json rows = core::Json::array();
  for (const auto& m : models_of(doc)) {
    // rows.empty() is evaluated while the row is being built, before it is added, so isDefault is
    // true for the first row only.
    rows.push_back({{"provider", text_at(m, "provider")},
                    {"model", text_at(m, "model")},
                    {"name", text_at(m, "name")},
                    {"apiKeyMasked", mask_key(text_at(m, "apiKey"))},
                    {"isDefault", rows.empty()}});
  }
  // Taken before `rows` is moved into the answer, after which its content can no longer be relied
  // on.
  const bool configured = !rows.empty();
  return {{"configured", configured}, {"models", std::move(rows)}};
}

std::optional<std::string> stored_video_key(const std::optional<core::Json>& doc, const std::string& provider,
                                            const std::string& model) {
  for (const auto& m : models_of(doc)) {
    if (text_at(m, "provider") != provider || text_at(m, "model") != model) continue;
    std::string key = text_at(m, "apiKey");
    // The first match decides: an empty key there ends the search, even if a later duplicate has
    // one.
    if (key.empty()) return std::nullopt;
    return key;
  }
  return std::nullopt;
}

core::Result<core::Json> video_document(const core::Json& given, const std::optional<core::Json>& stored) {
  // An empty list is refused, so saving cannot be used to clear the configuration.
  if (!given.is_array() || given.empty()) return core::fail("至少需要配置一个视频模型");
  core::Json list = core::Json::array();
  for (const auto& m : given) {
    const std::string provider(core::trim(text_at(m, "provider")));
    const std::string model(core::trim(text_at(m, "model")));
    if (provider.empty() || model.empty()) return core::fail("每个视频模型都需要 provider 和 model");
    std::string key(core::trim(text_at(m, "apiKey")));
    // The match is by provider and model, so an entry whose provider or model was changed no
    // longer finds its old key and needs it entered again.
    if (key.empty()) key = stored_video_key(stored, provider, model).value_or("");
    if (key.empty()) return core::fail(model + " 的 API Key 不能为空");
    // Runs after the stored key is filled in, so a key from the file passes the same check as a
    // typed one.
    if (has_control_chars(key)) return core::fail(model + " 的 " + kKeyControlChars);
    // Builds a new object from these four fields; anything else in the given entry is dropped.
    list.push_back({{"provider", provider}, {"model", model}, {"name", std::string(core::trim(text_at(m, "name")))}, {"apiKey", key}});
  }
  return core::Json{{"models", std::move(list)}};
}

std::optional<core::Json> read_video_json() {
  const auto file = read_file_text(video_config_path());
  if (!file) return std::nullopt;
  auto doc = core::parse_json(*file);
  if (!doc) return std::nullopt;
  return std::move(*doc);
}

core::Json get_video_config() { return video_config_view(read_video_json()); }

std::string set_video_config(const core::Json& models) {
  // The stored file is read before it is replaced, since its keys fill the gaps in the new list.
  auto doc = video_document(models, read_video_json());
  if (!doc) throw core::CommandError(doc.error().text);
  const auto path = video_config_path();
  if (auto made = ensure_private_dir(path.parent_path()); !made)
    throw core::CommandError("创建配置目录失败: " + core::os_error_text(made.error().os_code));
  std::string bytes;
  // Serialising comes before the file is replaced, so an exception here leaves the stored list as
  // it was and still reaches the user as a CommandError.
  try {
    bytes = pretty_json(*doc);
  } catch (const std::exception& e) {
    throw core::CommandError(std::string("序列化配置失败: ") + e.what());
  }
  if (auto written = replace_file(path, bytes); !written)
    throw core::CommandError("写入配置失败: " + core::os_error_text(written.error().os_code));
  std::string names;
  for (const auto& m : (*doc)["models"]) {
    if (!names.empty()) names += ", ";
    // Both fields are certain to be texts, as video_document put them there. The log gets these
    // names but no keys.
    names += m["provider"].get<std::string>() + "/" + m["model"].get<std::string>();
  }
  log()->info("set_video_config: {} 个模型 -> {} | {}", (*doc)["models"].size(), path.string(), names);
  return "ok";
}

}  // namespace gateway::models
