/*
 * Edits openclaw.json as one locked read-modify-write, and reads the gateway token from it without
 * taking the lock. An edit parses the whole file, hands the tree to the caller's callback and
 * replaces the file only when the callback answers true. Each way out becomes a status, with the
 * reason as text when the file is damaged or the write fails.
 */
#include "gateway/supervisor/openclaw_config.h"

#include "gateway/log.h"
#include "gateway/supervisor/json_file.h"
#include "gateway/supervisor/paths.h"
#include "gateway/supervisor/text_util.h"

namespace gateway {

std::mutex& openclaw_edit_lock() {
  static std::mutex lock;
  return lock;
}

EditOutcome edit_openclaw_json(const std::function<bool(core::Json&)>& edit, IfMissing if_missing) {
  using Status = EditOutcome::Status;
  const fs::path path = openclaw_config_path();
  std::lock_guard lock(openclaw_edit_lock());

  // Read under the lock: two edits that both started from the old text would otherwise each write
  // their own tree, and the later one would drop the earlier change.
  const FileText file = read_file_text(path);
  core::Json doc;
  switch (file.state) {
    case FileText::State::Missing:
      if (if_missing == IfMissing::Skip) return {Status::Missing, {}};
      ensure_private_dir(path.parent_path());  // the home holds secrets: owner only
      doc = core::Json::object();
      break;
    case FileText::State::Unreadable:
      return {Status::Damaged, os_error_text(file.error)};
    case FileText::State::Ok:
      try {
        doc = core::Json::parse(file.text);
      } catch (const std::exception& e) {
        return {Status::Damaged, e.what()};
      }
      break;
  }
  if (!edit(doc)) return {Status::Unchanged, {}};

  int err = 0;
  if (auto failure = replace_file(path, pretty_json(doc), &err); !failure.empty()) {
    log()->error("{}", failure);
    return {Status::WriteFailed, os_error_text(err)};
  }
  log()->debug("atomic_write_json: 写入 {}", path.string());
  return {Status::Written, {}};
}

std::string read_openclaw_token() {
  const FileText file = read_file_text(openclaw_config_path());
  if (file.state != FileText::State::Ok) return {};
  // With exceptions turned off, bad text gives a discarded value, which ends as an empty token.
  const auto doc = core::Json::parse(file.text, nullptr, false);
  if (doc.is_discarded()) return {};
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
