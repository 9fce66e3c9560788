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
    auto parsed = core::parse_json(*file);
    if (!parsed) return std::unexpected(EditError{Kind::Damaged, parsed.error().text});
    doc = std::move(*parsed);
  }
  if (!edit(doc)) return Edit::Unchanged;

  if (auto replaced = replace_file(path, pretty_json(doc)); !replaced) {
    log()->error("{}", replaced.error().text);
    return std::unexpected(EditError{Kind::WriteFailed, core::os_error_text(replaced.error().os_code)});
  }
  log()->debug("atomic_write_json: 写入 {}", path.string());
  return Edit::Written;
}

std::string read_openclaw_token() {
  const auto file = read_file_text(openclaw_json_path());
  if (!file) return {};
  const auto parsed = core::parse_json(*file);
  if (!parsed) return {};
  const core::Json& doc = *parsed;
  const core::Json* node = &doc;
  for (const char* key : {"gateway", "auth", "token"}) {
    if (!node->is_object()) return {};
    auto it = node->find(key);
    if (it == node->end()) return {};
    node = &*it;
  }
  return node->is_string() ? node->get<std::string>() : std::string();
}

}  // namespace gateway
