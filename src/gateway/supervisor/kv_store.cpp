/*
 * Stores one JSON document per key as a file in the data directory. Reading and writing both check
 * the key before it becomes part of a path. Reading answers every failure with an empty object,
 * while writing hands the failure back as text. Nothing is cached, so each read goes to the disk.
 */
#include "gateway/supervisor/kv_store.h"

#include "core/text.h"
#include "gateway/log.h"
#include "gateway/supervisor/json_file.h"
#include "gateway/supervisor/paths.h"

namespace gateway {
namespace {
fs::path key_path(const std::string& key) { return tidaro_data_dir() / (key + ".json"); }
}  // namespace

bool is_valid_config_key(std::string_view key) {
  for (unsigned char c : key) {
    // Explicit ranges keep the answer independent of the locale, and shut out "/", "." and all
    // bytes above 127.
    const bool ok =
        (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
    if (!ok) return false;
  }
  return true;
}

core::Json read_tidaro_config(const std::string& key) {
  if (!is_valid_config_key(key)) {
    log()->warn("read_tidaro_config: invalid key '{}'", core::utf8_lossy(key));
    return core::Json::object();
  }
  const fs::path path = key_path(key);
  const auto file = read_file_text(path);
  if (!file && is_missing(file.error())) return core::Json::object();
  if (!file) {
    log()->error("read_tidaro_config: failed to read {}: {}", path.string(), file.error().text);
    return core::Json::object();
  }
  auto doc = core::parse_json(*file);
  if (!doc) {
    log()->warn("read_tidaro_config: failed to parse {}: {}", path.string(), doc.error().text);
    return core::Json::object();
  }
  return std::move(*doc);
}

core::Result<void> write_tidaro_config(const std::string& key, const core::Json& value) {
  if (!is_valid_config_key(key)) return core::fail("无效的配置键: " + core::utf8_lossy(key));
  if (auto dir = ensure_private_dir(tidaro_data_dir()); !dir) return core::fail("创建配置目录失败: " + dir.error().text);
  std::optional<std::string> bytes;
  try {
    bytes = pretty_json_capped(value);
  } catch (const std::exception& e) {
    return core::fail(std::string("序列化配置失败: ") + e.what());
  }
  // The size is known before the file is touched, so the old value survives a refusal. The shift
  // turns 64 << 20 bytes back into 64 for the message.
  if (!bytes) return core::fail("写入配置失败: 内容超过 " + std::to_string(kMaxWrittenBytes >> 20) + " MB 上限");
  const fs::path path = key_path(key);
  // Only the errno's text goes to the page; replace_file's own text also names paths.
  if (auto replaced = replace_file(path, *bytes); !replaced)
    return core::fail("写入配置失败: " + core::os_error_text(replaced.error().os_code));
  log()->info("write_tidaro_config: wrote {} ({} bytes)", path.string(), bytes->size());
  return {};
}

}  // namespace gateway
