#pragma once
// JSON files as we write them: keys in byte order, two-space indentation, UTF-8 as is, no final
// line break; always replaced through a hidden temporary sibling and a rename.
#include <filesystem>
#include <optional>
#include <string>

#include "core/json.h"

namespace gateway {

namespace fs = std::filesystem;

// The on-disk form of a document (invalid UTF-8 inside strings becomes U+FFFD).
std::string pretty_json(const core::Json& value);

// `<dir>/.<name>.tmp` for `<dir>/<name>`.
fs::path temp_sibling(const fs::path& target);

// Reading a whole file.
struct FileText {
  enum class State { Ok, Missing, Unreadable } state = State::Missing;
  std::string text;
  int error = 0;  // errno when Unreadable
};
FileText read_file_text(const fs::path& path);

// Writes `bytes` to the temporary sibling and renames it over `target`. A new file gets mode
// 0600, a replaced one keeps its mode. The target's directory must exist. Answers the empty text
// on success, else the failure as logged by atomic_write_json.
std::string replace_file(const fs::path& target, const std::string& bytes, int* os_error = nullptr);

// Writes a JSON document with replace_file; every failure is logged, none is reported.
void atomic_write_json(const fs::path& target, const core::Json& value);

}  // namespace gateway
