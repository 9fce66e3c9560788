#include "host/tray_dirs.h"

#include <dirent.h>
#include <fcntl.h>
#include <glib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string_view>

#include "host/log.h"

namespace host {
namespace {

constexpr std::string_view kPrefix = "host-tray-";
constexpr std::string_view kLockSuffix = ".lock";

bool ends_with(std::string_view s, std::string_view tail) {
  return s.size() >= tail.size() && s.substr(s.size() - tail.size()) == tail;
}

// True when a live process holds the lock file's lock. A missing lock file holds nothing.
bool held(const std::string& lock) {
  const int fd = ::open(lock.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return false;
  const bool taken = ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
  ::close(fd);  // also releases the lock when we got it
  return taken;
}

// The folder's plain entries, then the folder. Subfolders are not ours to go into: the folder then stays.
void remove_folder(const std::string& dir) {
  const int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (dfd < 0) return;
  if (DIR* d = ::fdopendir(dfd)) {
    while (dirent* e = ::readdir(d)) {
      const std::string_view name = e->d_name;
      if (name == "." || name == "..") continue;
      ::unlinkat(dfd, e->d_name, 0);  // a link is removed itself; a subfolder refuses
    }
    ::closedir(d);  // closes dfd
  } else {
    ::close(dfd);
  }
  ::rmdir(dir.c_str());
}

}  // namespace

TrayDirLock::TrayDirLock(const std::string& dir) : path_(dir + std::string(kLockSuffix)) {
  fd_ = ::open(path_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd_ >= 0 && ::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
    ::close(fd_);
    fd_ = -1;
  }
  if (fd_ < 0) log()->warn("tray: cannot lock {}: the folder may be taken for a leftover", path_);
}

TrayDirLock::~TrayDirLock() {
  if (fd_ < 0) return;
  ::unlink(path_.c_str());
  ::close(fd_);
}

std::vector<std::string> tray_dir_parents() { return {g_get_user_runtime_dir(), g_get_tmp_dir()}; }

int remove_stale_tray_dirs(const std::vector<std::string>& parents) {
  int removed = 0;
  const uid_t me = ::getuid();
  for (const auto& parent : parents) {
    DIR* d = ::opendir(parent.c_str());
    if (!d) continue;
    std::vector<std::string> names;
    while (dirent* e = ::readdir(d))
      if (std::string_view(e->d_name).starts_with(kPrefix)) names.emplace_back(e->d_name);
    ::closedir(d);

    for (const auto& name : names) {
      const std::string path = parent + "/" + name;
      struct stat st {};
      if (::lstat(path.c_str(), &st) != 0 || st.st_uid != me) continue;
      if (ends_with(name, kLockSuffix)) {
        // A lock whose folder is gone and whom nobody holds.
        const std::string dir = path.substr(0, path.size() - kLockSuffix.size());
        if (S_ISREG(st.st_mode) && ::access(dir.c_str(), F_OK) != 0 && !held(path)) ::unlink(path.c_str());
        continue;
      }
      if (!S_ISDIR(st.st_mode)) continue;
      const std::string lock = path + std::string(kLockSuffix);
      if (held(lock)) continue;
      remove_folder(path);
      ::unlink(lock.c_str());
      if (::access(path.c_str(), F_OK) != 0) ++removed;
    }
  }
  if (removed > 0) log()->info("tray: removed {} leftover icon folder(s)", removed);
  return removed;
}

}  // namespace host
