/*
 * Turns JSON documents into text, reads whole files, and replaces files so that a reader of the
 * target finds the old content or the new, not a mix. A write runs from serialisation through a
 * temporary sibling, which is filled, synced and closed, to the rename that makes it visible.
 * Until that rename the target is untouched, so a failure on the way costs only the temporary
 * file.
 */
#include "gateway/supervisor/json_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <mutex>

#include "core/text.h"
#include "gateway/log.h"

namespace gateway {
namespace {

// All replacements in this process go one at a time: two writers of one target would otherwise
// share its temporary file.
std::mutex replace_mutex;

// Returns 0 or the errno. One write may take fewer bytes than asked: if 16384 of 40000 go out, the
// next round starts at offset 16384 with 23616 left. A call interrupted by a signal is repeated.
int write_all(int fd, const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    done += static_cast<size_t>(n);
  }
  return 0;
}

// A path in double quotes with quotes and backslashes escaped, for log lines.
std::string quoted(const std::string& s) {
  std::string out = "\"";
  for (char c : s) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

// The serializer's output into a string that stops growing at a cap.
class CappedOutput : public nlohmann::detail::output_adapter_protocol<char> {
 public:
  // Thrown to leave the serializer in the middle of a document; pretty_json_capped catches it.
  struct Full {};
  CappedOutput(std::string& out, std::size_t cap) : out_(out), cap_(cap) {}
  void write_character(char c) override { write_characters(&c, 1); }
  void write_characters(const char* s, std::size_t n) override {
    // The string starts empty and stays within the cap, so the subtraction cannot wrap. With a cap
    // of 10 and 8 bytes held, a piece of 2 fits and a piece of 3 throws.
    if (n > cap_ - out_.size()) throw Full{};
    out_.append(s, n);
  }

 private:
  std::string& out_;
  std::size_t cap_;
};

}  // namespace

std::string pretty_json(const core::Json& value) {
  return value.dump(2, ' ', false, core::Json::error_handler_t::replace);
}

std::optional<std::string> pretty_json_capped(const core::Json& value, std::size_t cap) {
  std::string out;
  try {
    nlohmann::detail::serializer<core::Json> serializer(std::make_shared<CappedOutput>(out, cap), ' ',
                                                        core::Json::error_handler_t::replace);
    // Same settings as pretty_json (indented by two, no ASCII escaping), so a text within the cap
    // is identical to the uncapped one.
    serializer.dump(value, true, false, 2);
  } catch (const CappedOutput::Full&) {
    return std::nullopt;
  }
  return out;
}

fs::path temp_sibling(const fs::path& target) {
  // Staying in the target's directory keeps both names on one file system, which rename needs.
  // "a.json" becomes ".a.json.tmp".
  return target.parent_path() / ("." + target.filename().string() + ".tmp");
}

core::Result<std::string> read_file_text(const fs::path& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return core::fail(core::os_error_text(errno), errno);
  std::string text;
  char buf[16384];
  for (;;) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n > 0) {
      text.append(buf, static_cast<size_t>(n));
    } else if (n == 0) {
      break;
    } else if (errno != EINTR) {
      // Saved first, because close may overwrite errno.
      const int err = errno;
      ::close(fd);
      return core::fail(core::os_error_text(err), err);
    }
  }
  ::close(fd);
  return text;
}

core::Result<void> replace_file(const fs::path& target, const std::string& bytes) {
  const std::string name = target.filename().string();
  // A path such as "dir/" has an empty file name and would give the sibling "..tmp".
  if (name.empty() || name == "." || name == ".." || !core::is_valid_utf8(name))
    return core::fail("atomic_write_json: 无效的 path " + quoted(target.string()), EINVAL);
  const fs::path tmp = temp_sibling(target);
  std::lock_guard lock(replace_mutex);

  struct stat st {};
  const bool existed = ::stat(target.c_str(), &st) == 0;
  const mode_t mode = existed ? (st.st_mode & 07777) : 0600;

  // Starts private, whatever the final mode; O_TRUNC discards what an interrupted write left
  // behind, and O_NOFOLLOW refuses a symbolic link under the temporary name.
  const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) {
    const int err = errno;
    return core::fail(fmt::format("atomic_write_json: 写 .tmp 失败 {}: {}", tmp.string(), core::os_error_text(err)), err);
  }
  // Sets the mode independently of the umask, also on a leftover file, where open ignores its mode
  // argument.
  int err = ::fchmod(fd, mode) == 0 ? 0 : errno;
  if (!err) err = write_all(fd, bytes);
  // The data must reach the disk before the rename, or a crash could leave the target's name on an
  // incomplete file.
  if (!err && ::fsync(fd) != 0) err = errno;
  // An error from close counts too, but the first error is the one reported.
  if (::close(fd) != 0 && !err) err = errno;
  if (err) {
    ::unlink(tmp.c_str());
    return core::fail(fmt::format("atomic_write_json: 写 .tmp 失败 {}: {}", tmp.string(), core::os_error_text(err)), err);
  }
  if (::rename(tmp.c_str(), target.c_str()) != 0) {
    err = errno;
    ::unlink(tmp.c_str());
    return core::fail(fmt::format("atomic_write_json: rename 失败 {} -> {}: {}", tmp.string(), target.string(),
                                  core::os_error_text(err)),
                      err);
  }
  return {};
}

void atomic_write_json(const fs::path& target, const core::Json& value) {
  std::string bytes;
  try {
    bytes = pretty_json(value);
  } catch (const std::exception& e) {
    log()->error("atomic_write_json: serialize 失败: {}", e.what());
    return;
  }
  if (auto replaced = replace_file(target, bytes); !replaced) {
    log()->error("{}", replaced.error().text);
    return;
  }
  log()->debug("atomic_write_json: 写入 {}", target.string());
}

}  // namespace gateway
