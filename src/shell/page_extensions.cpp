/*
 * Derives the extension folder from the program's own path through core::shipped_dir; the overload
 * without arguments looks that path up and warns when no folder is found.
 */
#include "shell/page_extensions.h"

#include "core/shipped_dir.h"
#include "shell/log.h"

namespace shell {

namespace fs = std::filesystem;

std::optional<fs::path> page_extensions_directory(const fs::path& exe) {
  return core::shipped_dir(exe, "web-extensions");
}

std::optional<fs::path> page_extensions_directory() {
  const auto exe = core::running_executable();
  // Without a program path the result is empty and no warning is logged.
  if (!exe) return std::nullopt;
  auto dir = page_extensions_directory(*exe);
  if (!dir)
    log()->warn("no web-extensions folder beside {}: the page's memory is not released after busy spells",
                exe->string());
  return dir;
}

}  // namespace shell
