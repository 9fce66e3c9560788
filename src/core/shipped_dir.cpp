/*
 * Finds folders shipped with the program by probing the file system relative to its executable,
 * with error codes instead of exceptions, so a path that cannot be examined counts as no folder.
 */
#include "core/shipped_dir.h"

namespace core {

namespace fs = std::filesystem;

std::optional<fs::path> shipped_dir(const fs::path& exe, std::string_view name) {
  const fs::path dir = exe.parent_path();
  std::error_code ec;
  if (fs::is_directory(dir / name, ec)) return dir / name;
  if (dir.has_relative_path()) {  // the root has no parent
    fs::path installed = dir.parent_path() / "lib" / "tidaro" / name;
    if (fs::is_directory(installed, ec)) return installed;
  }
  return std::nullopt;
}

std::optional<fs::path> running_executable() {
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (ec) return std::nullopt;
  return exe;
}

}  // namespace core
