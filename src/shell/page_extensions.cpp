#include "shell/page_extensions.h"

#include "shell/log.h"

namespace shell {

namespace fs = std::filesystem;

std::optional<fs::path> page_extensions_directory(const fs::path& exe) {
  const fs::path dir = exe.parent_path();
  std::error_code ec;
  if (fs::is_directory(dir / "web-extensions", ec)) return dir / "web-extensions";
  if (dir.has_relative_path()) {  // the root has no parent
    const fs::path installed = dir.parent_path() / "lib" / "tidaro" / "web-extensions";
    if (fs::is_directory(installed, ec)) return installed;
  }
  return std::nullopt;
}

std::optional<fs::path> page_extensions_directory() {
  std::error_code ec;
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (ec) return std::nullopt;
  auto dir = page_extensions_directory(exe);
  if (!dir) log()->warn("no web-extensions folder beside {}: the page's memory is not released after busy spells", exe.string());
  return dir;
}

}  // namespace shell
