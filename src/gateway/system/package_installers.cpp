/*
 * Installs a package by one of two routes. The deb and rpm functions only describe their command
 * and messages in a PackageManager record, and install_with_sudo runs it and words the outcome.
 * The AppImage route needs no sudo: it writes a complete copy next to the running file and renames
 * it into place, or just marks the download executable when there is nothing to replace.
 */
#include "gateway/system/package_installers.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "gateway/log.h"
#include "gateway/supervisor/child_process.h"
#include "gateway/supervisor/json_file.h"
#include "core/text.h"
#include "gateway/system/new_file.h"

namespace gateway {
namespace {

namespace fs = std::filesystem;

struct PackageManager {
  std::vector<std::string> args;  // after "sudo -S -k"
  const char* start_failure;      // prefix when sudo cannot be run
  const char* success_line;
};

core::Result<void> install_with_sudo(const PackageManager& pm, const std::string& password) {
  std::vector<std::string> argv{"sudo", "-S", "-k"};
  argv.insert(argv.end(), pm.args.begin(), pm.args.end());
  RunOptions options;
  options.timeout = kInstallerTimeout;
  // sudo -S reads the password as one line from standard input, and the newline ends that line.
  options.stdin_data = password + "\n";
  const auto run = run_command(argv, options);
  // No result at all means the command could not be run; a command that ran and failed is handled
  // further down. The system's error text is preferred, with the runner's own text used when there
  // is no error code.
  if (!run)
    return core::fail(pm.start_failure + (run.error().os_code ? core::os_error_text(run.error().os_code) : run.error().text));
  if (run->success()) {
    log()->info("{}", pm.success_line);
    return {};
  }
  std::string why = core::utf8_lossy(run->err);
  // The note follows whatever standard error had collected, so a run ended by the timeout can be
  // told from an ordinary refusal.
  if (run->timed_out) why += "（安装超时，已中止）";
  return core::fail("安装失败: " + why);
}

core::Result<void> make_executable(const fs::path& file) {
  // Adds the execute bits and leaves the others alone: 0644 becomes 0755.
  std::error_code ec;
  fs::permissions(file, fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec, fs::perm_options::add,
                  ec);
  if (ec) return core::fail("chmod 失败: " + core::os_error_text(ec.value()));
  return {};
}

}  // namespace

core::Result<void> install_deb(const fs::path& package, const std::string& password) {
  return install_with_sudo({{"dpkg", "-i", package.string()}, "dpkg 安装失败: ", "install: deb 安装成功"}, password);
}

core::Result<void> install_rpm(const fs::path& package, const std::string& password) {
  return install_with_sudo({{"rpm", "-i", "--force", package.string()}, "rpm 安装失败: ", "install: rpm 安装成功"},
                           password);
}

core::Result<void> install_appimage(const fs::path& package) {
  const auto appimage = core::env_text("APPIMAGE");
  struct stat st {};
  // A variable naming a path that cannot be examined is treated like an unset one.
  if (!appimage || ::stat(appimage->c_str(), &st) != 0) {
    if (auto ok = make_executable(package); !ok) return ok;
    log()->warn("install_appimage: 未检测到 APPIMAGE 环境变量（非 AppImage 运行），仅 chmod +x");
    return {};
  }
  const fs::path target = *appimage;
  if (!target.has_parent_path()) return core::fail("无法获取 AppImage 所在目录");
  // The copy sits in the target's own directory because rename cannot cross file systems. The
  // process id keeps concurrent processes apart: process 4321 uses .tidaro-update-4321.tmp.
  const fs::path copy = target.parent_path() / (".tidaro-update-" + std::to_string(::getpid()) + ".tmp");

  auto bytes = read_file_text(package);
  if (!bytes) return core::fail("复制新 AppImage 失败: " + core::os_error_text(bytes.error().os_code));
  ::unlink(copy.c_str());  // a copy left by an earlier attempt of this process (or a link put there)
  // write_new_file refuses an existing path, hence the unlink before it. Flushing puts the
  // contents on disk before the rename gives them the real name, and the mode is already right by
  // then.
  if (auto written = write_new_file(copy, *bytes, 0755, true); !written)
    return core::fail("复制新 AppImage 失败: " + written.error().text);
  if (::rename(copy.c_str(), target.c_str()) != 0) {
    // Saved first, because the unlink may overwrite errno.
    const int err = errno;
    ::unlink(copy.c_str());
    return core::fail("替换 AppImage 失败: " + core::os_error_text(err));
  }
  log()->info("install_appimage: 已覆盖 {}", target.string());
  return {};
}

}  // namespace gateway
