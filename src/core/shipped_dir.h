#pragma once
// Folders the program ships beside itself.
#include <filesystem>
#include <optional>
#include <string_view>

namespace core {

// `<exe's folder>/<name>` (the build tree, a portable copy), else `<exe's folder>/../lib/tidaro/<name>`
// (installed under a prefix); none when neither is a folder.
std::optional<std::filesystem::path> shipped_dir(const std::filesystem::path& exe, std::string_view name);

// The running program's file (/proc/self/exe); none when the link cannot be read.
std::optional<std::filesystem::path> running_executable();

}  // namespace core
