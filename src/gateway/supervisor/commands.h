#pragma once
// Bodies of the supervisor's page commands. Each answers its JSON result or throws
// host::CommandError with the text the page shows. All are blocking (file I/O).
#include <string>

#include "host/json.h"

namespace gateway {

// {key} -> the stored value, `{}` when missing or unreadable.
host::Json cmd_read_tidaro_config(const std::string& key);
// {key, value} -> null.
host::Json cmd_write_tidaro_config(const std::string& key, const host::Json& value);
// {path, content} -> the path written.
host::Json cmd_write_file(const std::string& path, const std::string& content);
// {} -> the gateway token, or "(未检测到)".
host::Json cmd_get_openclaw_token();

}  // namespace gateway
