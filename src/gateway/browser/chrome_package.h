#pragma once
// The browser-control package "tidaro-chrome": shipped in the runtime directory, installed into
// <data dir>/skills/tidaro-chrome with a package.json of its own and the gateway's Node modules
// linked in as node_modules, so the installed copy runs with the application's Node.
#include <filesystem>
#include <optional>
#include <string>

#include "core/json.h"
#include "core/result.h"

namespace gateway::browser {

namespace fs = std::filesystem;

inline constexpr const char* kPackageName = "tidaro-chrome";
inline constexpr const char* kNoRuntimeDir = "找不到内置 runtime 目录";

// <data dir>/skills/tidaro-chrome (not checked).
fs::path tidaro_chrome_dir();

// <runtime>/tidaro-chrome, when there is a runtime directory (not checked further).
std::optional<fs::path> shipped_chrome_dir();

// The text "version" of <dir>/extension/manifest.json; nothing when it is missing, unreadable,
// not JSON or not a text.
std::optional<std::string> tidaro_chrome_version(const fs::path& package_dir);

// The package.json text for the installed copy (two-space indentation, fixed key order, final
// line break).
std::string chrome_package_json(const std::string& version);

// Writes <target>/package.json with the version of `version_dir` ("0.0.0" when it has none).
core::Result<void> write_chrome_package_json(const fs::path& target, const fs::path& version_dir);

// Makes <package dir>/node_modules a link to <runtime>/openclaw/node_modules: a correct link or a
// real directory or file is left alone, a link elsewhere is replaced.
core::Result<void> link_chrome_node_modules(const fs::path& package_dir);

// Copies the shipped package over the installed one (extension/, src/, docs/ replaced wholesale;
// LICENSE, NOTICE.md, README.md overwritten; missing ones skipped), then package.json and the
// node_modules link (both only warned about when they fail). One installation at a time.
// {"ok", "dir", "extensionDir", "version", "updated"}; throws core::CommandError with the page's
// text. Blocking.
core::Json install_tidaro_chrome();

}  // namespace gateway::browser
