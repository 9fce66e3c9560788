#pragma once
// Where things live: the OpenClaw home, the application's data directory, the runtime directory
// shipped beside the executable and the Node.js program inside it. Nothing here creates anything.
#include <filesystem>
#include <optional>

#include "core/result.h"

namespace gateway {

namespace fs = std::filesystem;

// `<OPENCLAW_HOME>/.openclaw` when OPENCLAW_HOME is set and not blank (trimmed), else
// `<home>/.openclaw`, else the literal relative path "~/.openclaw".
fs::path openclaw_home();

// `<home>/.tidaro`, else the relative path ".tidaro".
fs::path tidaro_data_dir();

// `<OpenClaw home>/openclaw.json`.
fs::path openclaw_json_path();

// The program's own file: the configured one (tests), else the running one; none when unreadable.
std::optional<fs::path> own_executable();

// `<exe dir>/runtime`, else `<exe dir>/../lib/tidaro/runtime`, whichever is a directory.
std::optional<fs::path> bundled_runtime_dir();

// `<runtime>/node/bin/node` when it is a regular file.
std::optional<fs::path> bundled_node_binary();

// `<runtime>/openclaw/openclaw.mjs` (not checked).
std::optional<fs::path> bundled_openclaw_script();

// Creates `dir` (0700) and its missing parents; an existing directory is left as it is. The
// failure carries the errno.
core::Result<void> ensure_private_dir(const fs::path& dir);

}  // namespace gateway
