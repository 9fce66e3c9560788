#pragma once
// The tray icon's private folders: "host-tray-XXXXXX" in the user's runtime directory (else the
// temporary one), each beside a lock file "host-tray-XXXXXX.lock" that its process holds locked
// for as long as it lives. A folder whose lock nobody holds (its process has ended), or that has
// no lock file (made before folders were locked), is a leftover and is removed at start.
#include <string>
#include <vector>

namespace host {

// Holds the lock of a tray folder for the life of the object; removes the lock file at the end.
class TrayDirLock {
 public:
  explicit TrayDirLock(const std::string& dir);
  ~TrayDirLock();
  TrayDirLock(const TrayDirLock&) = delete;
  TrayDirLock& operator=(const TrayDirLock&) = delete;

 private:
  std::string path_;
  int fd_ = -1;
};

// Where tray folders are made: the runtime directory, then the temporary one.
std::vector<std::string> tray_dir_parents();

// Removes the leftover tray folders of this user under each parent: the plain entries directly
// inside (a symbolic link is removed, never followed), the folder, and its lock file; also lock
// files nobody holds whose folder is gone. Folders of live processes and of other users stay.
// Answers how many folders were removed.
int remove_stale_tray_dirs(const std::vector<std::string>& parents);

}  // namespace host
