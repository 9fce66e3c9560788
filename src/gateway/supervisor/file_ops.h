#pragma once
// Plain file operations behind commands: writing a text file, copying a directory tree.
#include <filesystem>
#include <string>

#include "core/result.h"

namespace gateway {

namespace fs = std::filesystem;

// Writes `content` to `path` ("~/" expanded with HOME), creating missing parents (mode 0700),
// through a temporary file and a rename: a symbolic link at the path is replaced, not followed;
// a new file gets mode 0600, a replaced one keeps its mode. The path written (after the
// expansion), or the failure "创建目录失败: …" or "写入失败: …" (also for a path holding NUL).
// Blocking.
core::Result<std::string> write_file(const std::string& path, const std::string& content);

// Copies regular files and directories below `source` into `destination` (created when
// missing); symbolic links and special files are skipped. Stops at the first error. Blocking.
core::Result<void> copy_dir_recursive(const fs::path& source, const fs::path& destination);

}  // namespace gateway
