#include "gateway/supervisor/commands.h"

#include "gateway/supervisor/file_ops.h"
#include "gateway/supervisor/kv_store.h"
#include "gateway/supervisor/openclaw_config.h"
#include "host/command.h"

namespace gateway {

host::Json cmd_read_tidaro_config(const std::string& key) { return read_tidaro_config(key); }

host::Json cmd_write_tidaro_config(const std::string& key, const host::Json& value) {
  if (auto error = write_tidaro_config(key, value); !error.empty()) throw host::CommandError(error);
  return nullptr;
}

host::Json cmd_write_file(const std::string& path, const std::string& content) {
  auto r = write_file(path, content);
  if (!r.error.empty()) throw host::CommandError(r.error);
  return r.path;
}

host::Json cmd_get_openclaw_token() {
  auto token = read_openclaw_token();
  return token.empty() ? std::string("(未检测到)") : token;
}

}  // namespace gateway
