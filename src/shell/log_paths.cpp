#include "shell/log_paths.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

namespace shell {

std::filesystem::path log_directory(const std::optional<std::filesystem::path>& home) {
  const std::filesystem::path relative = std::filesystem::path(".tidaro") / "logs";
  return home ? *home / relative : relative;
}

void create_log_directory(const std::filesystem::path& dir) {
  std::error_code ec;
  if (const auto data_dir = dir.parent_path(); !data_dir.empty()) {
    if (const auto above = data_dir.parent_path(); !above.empty()) std::filesystem::create_directories(above, ec);
    ::mkdir(data_dir.c_str(), 0700);  // leaves an existing directory's mode alone
  }
  std::filesystem::create_directories(dir, ec);
}

}  // namespace shell
