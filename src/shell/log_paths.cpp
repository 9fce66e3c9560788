/*
 * Prepares a private place for the logs. Directories are created from the top down, then modes
 * left by earlier runs are tightened, and open_private_log creates a file with its mode from the
 * start.
 */
#include "shell/log_paths.h"

#include <fcntl.h>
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

namespace {

constexpr mode_t kPrivateDir = 0700;
constexpr mode_t kPrivateFile = 0600;

// Tightens `path` to `mode` unless it is a symbolic link (whose target is not ours to change).
void tighten(const std::filesystem::path& path, mode_t mode) {
  struct stat st {};
  // chmod follows links, so lstat has to rule them out first.
  if (::lstat(path.c_str(), &st) != 0 || S_ISLNK(st.st_mode)) return;
  if ((st.st_mode & 07777) != mode) ::chmod(path.c_str(), mode);
}

}  // namespace

void create_log_directory(const std::filesystem::path& dir) {
  std::error_code ec;
  if (const auto data_dir = dir.parent_path(); !data_dir.empty()) {
    // Parents above the data directory get default modes. For the relative .tidaro/logs there is
    // nothing above, and this is skipped.
    if (const auto above = data_dir.parent_path(); !above.empty()) std::filesystem::create_directories(above, ec);
    ::mkdir(data_dir.c_str(), kPrivateDir);  // leaves an existing directory's mode alone
  }
  ::mkdir(dir.c_str(), kPrivateDir);
  tighten(dir, kPrivateDir);
  for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
    std::error_code type_ec;
    // is_regular_file follows links, so the second test is needed to leave linked files out.
    if (entry.is_regular_file(type_ec) && !entry.is_symlink(type_ec)) tighten(entry.path(), kPrivateFile);
  }
}

int open_private_log(const std::filesystem::path& file) {
  // The mode applies only on creation; an existing file keeps its own here.
  return ::open(file.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, kPrivateFile);
}

}  // namespace shell
