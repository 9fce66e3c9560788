#pragma once
// Plain file operations behind commands: writing a text file, copying a directory tree.
#include <filesystem>
#include <string>
#include <system_error>

namespace gateway {

namespace fs = std::filesystem;

struct WriteFileResult {
  std::string path;   // the path written (after "~/" expansion)
  std::string error;  // empty on success, else "创建目录失败: …" or "写入失败: …"
};

// Writes `content` to `path` ("~/" expanded with HOME), creating missing parents. Blocking.
WriteFileResult write_file(const std::string& path, const std::string& content);

// Copies regular files and directories below `source` into `destination` (created when
// missing); symbolic links and special files are skipped. Stops at the first error. Blocking.
std::error_code copy_dir_recursive(const fs::path& source, const fs::path& destination);

}  // namespace gateway
