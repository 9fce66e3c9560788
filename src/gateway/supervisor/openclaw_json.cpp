/*
 * Edits openclaw.json under one process-wide lock and offers lock-free readers for the whole
 * document and the gateway token. An edit goes from reading to checking, parsing, the callback and
 * the replacement, and stops at the first step that fails or has nothing to do. What the edit did
 * comes back as a value and why it failed as an error, which edit_error_text turns into the
 * message for the user.
 */
#include "gateway/supervisor/openclaw_json.h"

#include "core/text.h"
#include "gateway/log.h"
#include "gateway/supervisor/json_file.h"
#include "gateway/supervisor/paths.h"

namespace gateway {

std::mutex& openclaw_edit_lock() {
  static std::mutex lock;
  return lock;
}

EditResult edit_openclaw_json(const std::function<bool(core::Json&)>& edit, IfMissing if_missing) {
  using Kind = EditError::Kind;
  const fs::path path = openclaw_json_path();
  std::lock_guard lock(openclaw_edit_lock());

  const auto file = read_file_text(path);
  core::Json doc;
  if (!file && is_missing(file.error())) {
    if (if_missing == IfMissing::Skip) return Edit::Missing;
    ensure_private_dir(path.parent_path());  // the home holds secrets: owner only
    doc = core::Json::object();
  } else if (!file) {
    return std::unexpected(EditError{Kind::Damaged, file.error().text});
  } else {
    // Checked before the parser runs, so text nested too deeply counts as Damaged and no tree is
    // built from it.
    if (auto depth = core::check_json_depth(*file); !depth)
      return std::unexpected(EditError{Kind::Damaged, depth.error().text});
    try {
      doc = core::Json::parse(*file);
    } catch (const core::Json::parse_error& e) {
      // Only the position: the parser's own message quotes the text it stopped at, which may be a key.
      return std::unexpected(EditError{Kind::Damaged, fmt::format("不是有效的 JSON（第 {} 字节附近）", e.byte)});
    }
  }
  // The root need not be an object: a file holding just [] parses and reaches the callback, which
  // has to check the type itself.
  if (!edit(doc)) return Edit::Unchanged;

  if (auto replaced = replace_file(path, pretty_json(doc)); !replaced) {
    log()->error("{}", replaced.error().text);
    // The log gets the full failure text, the caller just the OS error.
    return std::unexpected(EditError{Kind::WriteFailed, core::os_error_text(replaced.error().os_code)});
  }
  log()->debug("atomic_write_json: 写入 {}", path.string());
  return Edit::Written;
}

std::string edit_error_text(const EditError& error) {
  if (error.kind == EditError::Kind::WriteFailed) return "写入配置失败: " + error.text;
  return "openclaw.json 无法读取或已损坏，未做修改: " + error.text;
}

std::optional<core::Json> read_openclaw_json() {
  const auto file = read_file_text(openclaw_json_path());
  if (!file) return std::nullopt;
  auto doc = core::parse_json(*file);
  if (!doc) return std::nullopt;
  return std::move(*doc);
}

std::string read_openclaw_token() {
  const auto doc = read_openclaw_json();
  if (!doc) return {};
  const core::Json* node = &*doc;
  for (const char* key : {"gateway", "auth", "token"}) {
    // Checked at each level: for {"gateway":{"auth":"x"}} the walk reaches the text "x", finds no
    // object to search for "token" and returns empty.
    if (!node->is_object()) return {};
    auto it = node->find(key);
    if (it == node->end()) return {};
    node = &*it;
  }
  return node->is_string() ? node->get<std::string>() : std::string();
}

}  // namespace gateway
