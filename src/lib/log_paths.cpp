/*
 * Finds the home directory, derives the log directory from it and creates that directory. The
 * password database is asked only when HOME is unset or empty.
 */
#include "lib/log_paths.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

namespace shell {

std::optional<std::filesystem::path> home_dir() {
  if (const char* home = std::getenv("HOME"); home && *home) return std::filesystem::path(home);
  long size = sysconf(_SC_GETPW_R_SIZE_MAX);
  // sysconf() may answer -1 when there is no fixed limit. The strings in pw point into this
  // buffer, so it must outlive the reading of pw_dir.
  std::vector<char> buf(size > 0 ? static_cast<std::size_t>(size) : 16384);
  passwd pw{};
  passwd* found = nullptr;
  if (getpwuid_r(getuid(), &pw, buf.data(), buf.size(), &found) == 0 && found && found->pw_dir && *found->pw_dir)
    return std::filesystem::path(found->pw_dir);
  return std::nullopt;
}

std::filesystem::path log_directory(const std::optional<std::filesystem::path>& home) {
  const std::filesystem::path relative = std::filesystem::path(".tidaro") / "logs";
  return home ? *home / relative : relative;
}

void create_log_directory(const std::filesystem::path& dir) {
  std::error_code ec;
  // The data directory is made on its own first, because create_directories() would give it the
  // wider default mode instead of 0700.
  if (const auto data_dir = dir.parent_path(); !data_dir.empty()) {
    if (const auto above = data_dir.parent_path(); !above.empty()) std::filesystem::create_directories(above, ec);
    ::mkdir(data_dir.c_str(), 0700);  // leaves an existing directory's mode alone
  }
  std::filesystem::create_directories(dir, ec);
}

}  // namespace shell
