#include "gateway/supervisor/kv_store.h"

#include "gateway/log.h"
#include "gateway/supervisor/json_file.h"
#include "gateway/supervisor/paths.h"
#include "gateway/supervisor/text_util.h"

namespace gateway {
namespace {
fs::path key_path(const std::string& key) { return tidaro_config_dir() / (key + ".json"); }
}  // namespace

bool is_valid_config_key(std::string_view key) {
  for (unsigned char c : key) {
    const bool ok =
        (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
    if (!ok) return false;
  }
  return true;
}

core::Json read_tidaro_config(const std::string& key) {
  if (!is_valid_config_key(key)) {
    log()->warn("read_tidaro_config: invalid key '{}'", utf8_lossy(key));
    return core::Json::object();
  }
  const fs::path path = key_path(key);
  const FileText file = read_file_text(path);
  if (file.state == FileText::State::Missing) return core::Json::object();
  if (file.state == FileText::State::Unreadable) {
    log()->error("read_tidaro_config: failed to read {}: {}", path.string(), os_error_text(file.error));
    return core::Json::object();
  }
  try {
    return core::Json::parse(file.text);
  } catch (const std::exception& e) {
    log()->warn("read_tidaro_config: failed to parse {}: {}", path.string(), e.what());
    return core::Json::object();
  }
}

std::string write_tidaro_config(const std::string& key, const core::Json& value) {
  if (!is_valid_config_key(key)) return "无效的配置键: " + utf8_lossy(key);
  if (int err = ensure_private_dir(tidaro_config_dir()); err != 0)
    return "创建配置目录失败: " + os_error_text(err);
  std::string bytes;
  try {
    bytes = pretty_json(value);
  } catch (const std::exception& e) {
    return std::string("序列化配置失败: ") + e.what();
  }
  const fs::path path = key_path(key);
  int err = 0;
  if (auto failure = replace_file(path, bytes, &err); !failure.empty())
    return "写入配置失败: " + os_error_text(err);
  log()->info("write_tidaro_config: wrote {} ({} bytes)", path.string(), bytes.size());
  return {};
}

}  // namespace gateway
