/*
 * Creates, fills, sets the mode of, optionally syncs and closes a file as one chain: the first
 * error is kept, the remaining steps except closing are skipped, and the file is removed.
 */
#include "gateway/system/new_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "core/text.h"

namespace gateway {

core::Result<void> write_new_file(const std::filesystem::path& path, const std::string& bytes, mode_t mode, bool flush) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
  // Returns without unlinking, because a file already at the path belongs to someone else.
  if (fd < 0) return core::fail(core::os_error_text(errno), errno);
  std::size_t done = 0;
  int err = 0;
  while (done < bytes.size() && err == 0) {
    const ssize_t put = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (put > 0)
      done += static_cast<std::size_t>(put);
    else if (errno != EINTR)
      err = errno;
  }
  if (err == 0 && ::fchmod(fd, mode) != 0) err = errno;  // the mode as asked, whatever the umask
  if (err == 0 && flush && ::fsync(fd) != 0) err = errno;
  // Closes even after an error, to release the descriptor, but keeps the earlier error code.
  if (::close(fd) != 0 && err == 0) err = errno;
  if (err != 0) {
    ::unlink(path.c_str());
    return core::fail(core::os_error_text(err), err);
  }
  return {};
}

}  // namespace gateway
