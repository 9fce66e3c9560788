#pragma once
// JSON files as we write them: keys in byte order, two-space indentation, UTF-8 as is, no final
// line break; always replaced through a hidden temporary sibling and a rename.
#include <cerrno>
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

#include "core/json.h"
#include "core/result.h"

namespace gateway {

namespace fs = std::filesystem;

// The on-disk form of a document (invalid UTF-8 inside strings becomes U+FFFD).
std::string pretty_json(const core::Json& value);

// The largest file one write from the page may produce.
inline constexpr std::size_t kMaxWrittenBytes = 64u << 20;
// pretty_json, given up as soon as the text would grow beyond `cap` bytes (then nothing).
std::optional<std::string> pretty_json_capped(const core::Json& value, std::size_t cap = kMaxWrittenBytes);

// `<dir>/.<name>.tmp` for `<dir>/<name>`.
fs::path temp_sibling(const fs::path& target);

// A whole file's bytes; the failure carries the errno (ENOENT: the file is missing).
core::Result<std::string> read_file_text(const fs::path& path);

// Whether a failure of read_file_text means only that the file does not exist.
inline bool is_missing(const core::Error& error) { return error.os_code == ENOENT; }

// Writes `bytes` to the temporary sibling and renames it over `target`. A new file gets mode
// 0600, a replaced one keeps its mode. The target's directory must exist. The failure's text is
// the line atomic_write_json logs, its os_code the errno.
core::Result<void> replace_file(const fs::path& target, const std::string& bytes);

// Writes a JSON document with replace_file; every failure is logged, none is reported.
void atomic_write_json(const fs::path& target, const core::Json& value);

}  // namespace gateway
