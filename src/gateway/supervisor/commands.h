#pragma once
// Bodies of the supervisor's page commands. Each answers its JSON result or throws
// core::CommandError with the text the page shows. All are blocking (file I/O).
#include <string>

#include "core/json.h"

namespace gateway {

// {key} -> the stored value, `{}` when missing or unreadable.
core::Json cmd_read_tidaro_config(const std::string& key);
// {key, value} -> null.
core::Json cmd_write_tidaro_config(const std::string& key, const core::Json& value);
// {path, content} -> the path written.
core::Json cmd_write_file(const std::string& path, const std::string& content);
// {} -> the gateway token, or "(未检测到)".
core::Json cmd_get_openclaw_token();

}  // namespace gateway
