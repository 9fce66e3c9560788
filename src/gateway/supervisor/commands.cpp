/*
 * Adapts the store and file functions to page commands: a failed write becomes a thrown
 * core::CommandError with its text, and a success becomes a JSON value.
 */
#include "gateway/supervisor/commands.h"

#include "core/command.h"
#include "gateway/supervisor/file_ops.h"
#include "gateway/supervisor/kv_store.h"
#include "gateway/supervisor/openclaw_json.h"

namespace gateway {

core::Json cmd_read_tidaro_config(const std::string& key) { return read_tidaro_config(key); }

core::Json cmd_write_tidaro_config(const std::string& key, const core::Json& value) {
  if (auto written = write_tidaro_config(key, value); !written) throw core::CommandError(written.error().text);
  return nullptr;
}

core::Json cmd_write_file(const std::string& path, const std::string& content) {
  auto written = write_file(path, content);
  if (!written) throw core::CommandError(written.error().text);
  return *written;
}

core::Json cmd_get_openclaw_token() {
  auto token = read_openclaw_token();
  // An empty token is answered with a placeholder text and is not treated as an error.
  return token.empty() ? std::string("(未检测到)") : token;
}

}  // namespace gateway
