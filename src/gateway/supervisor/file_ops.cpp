/*
 * Writes single files and copies directory trees, reporting failures as results that carry a text
 * and an OS error code. Writing expands the path, creates the parent folders and then hands over
 * to replace_file, in that order. Copying calls itself for each subdirectory and passes the first
 * error straight up, leaving what was already copied in place.
 */
#include "gateway/supervisor/file_ops.h"

#include <sys/stat.h>

#include <cerrno>

#include "core/text.h"
#include "gateway/supervisor/json_file.h"

namespace gateway {

namespace {

// Creates each missing folder of `dir` with mode 0700 (existing ones are left as they are).
core::Result<void> create_private_dirs(const fs::path& dir) {
  fs::path at;
  for (const auto& part : dir) {
    at /= part;
    // EEXIST also comes back when a plain file has that name, which is why the whole path is
    // checked to be a directory after the loop.
    if (::mkdir(at.c_str(), 0700) == 0 || errno == EEXIST) continue;
    const int err = errno;
    return core::fail(core::os_error_text(err), err);
  }
  std::error_code ec;
  if (!fs::is_directory(dir, ec)) return core::fail(core::os_error_text(ENOTDIR), ENOTDIR);
  return {};
}

}  // namespace

core::Result<std::string> write_file(const std::string& path, const std::string& content) {
  // A C string ends at the first NUL, so the system would otherwise act on a shortened path.
  if (path.find('\0') != std::string::npos) return core::fail("写入失败: 路径中含有空字符", EINVAL);
  std::string written = path;
  // With HOME=/home/u, "~/a.txt" becomes "/home/u/a.txt", as substr(1) keeps the slash. Without
  // HOME the tilde stays literal.
  if (path.size() >= 2 && path.compare(0, 2, "~/") == 0) {
    if (auto home = core::env_text("HOME")) written = *home + path.substr(1);
  }
  const fs::path target(written);
  if (target.has_parent_path()) {
    if (auto made = create_private_dirs(target.parent_path()); !made)
      return core::fail("创建目录失败: " + made.error().text, made.error().os_code);
  }
  // Through a temporary sibling and a rename: a failed write never leaves a half-written file.
  if (auto replaced = replace_file(target, content); !replaced) {
    const int err = replaced.error().os_code ? replaced.error().os_code : EIO;
    return core::fail("写入失败: " + core::os_error_text(err), err);
  }
  return written;
}

core::Result<void> copy_dir_recursive(const fs::path& source, const fs::path& destination) {
  auto failed = [](const std::error_code& ec) { return core::fail(core::os_error_text(ec.value()), ec.value()); };
  std::error_code ec;
  fs::create_directories(destination, ec);
  if (ec) return failed(ec);
  fs::directory_iterator it(source, ec), end;
  if (ec) return failed(ec);
  for (; it != end; it.increment(ec)) {
    if (ec) return failed(ec);
    // Does not follow links, so a link back to a parent folder cannot cause endless recursion.
    const auto status = it->symlink_status(ec);
    if (ec) return failed(ec);
    const fs::path to = destination / it->path().filename();
    if (fs::is_regular_file(status)) {
      fs::copy_file(it->path(), to, fs::copy_options::overwrite_existing, ec);
      if (ec) return failed(ec);
    } else if (fs::is_directory(status)) {
      if (auto copied = copy_dir_recursive(it->path(), to); !copied) return copied;
    }
  }
  // A failed increment may leave the iterator at its end, so the loop exits without reaching its
  // own check.
  if (ec) return failed(ec);
  return {};
}

}  // namespace gateway
