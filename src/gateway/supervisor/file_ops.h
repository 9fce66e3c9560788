#pragma once
// Plain file operations behind commands: writing a text file, copying a directory tree.
#include <filesystem>
#include <string>

#include "core/result.h"

namespace gateway {

namespace fs = std::filesystem;

// Writes `content` to `path` ("~/" expanded with HOME), creating missing parents, through a hidden
// temporary sibling and a rename (a new file gets mode 0600, a replaced one keeps its mode). The
// path written (after the expansion), or the failure "创建目录失败: …" or "写入失败: …". Blocking.
core::Result<std::string> write_file(const std::string& path, const std::string& content);

// Copies regular files and directories below `source` into `destination` (created when
// missing); symbolic links and special files are skipped. Stops at the first error. Blocking.
core::Result<void> copy_dir_recursive(const fs::path& source, const fs::path& destination);

}  // namespace gateway
