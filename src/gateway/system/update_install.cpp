/*
 * Takes one update from request to relaunch: admit the request, download into memory, check the
 * first bytes, write the file, stop the gateway, install, then restart or exit. A process-wide
 * flag, held by the coroutine throughout, lets one installation run at a time. The gateway is
 * stopped only once the package is on disk, so an earlier failure leaves it running. Steps report
 * failures as results, which install throws as a CommandError.
 */
#include "gateway/system/update_install.h"

#include <stdlib.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <filesystem>
#include <optional>

#include "core/app_handle.h"
#include "gateway/log.h"
#include "gateway/supervisor/child_process.h"
#include "core/text.h"
#include "gateway/system/new_file.h"
#include "gateway/system/package_download.h"
#include "gateway/system/package_installers.h"
#include "gateway/system/package_magic.h"
#include "gateway/system/update_check.h"
#include "gateway/system/update_source.h"

namespace gateway {
namespace {

namespace fs = std::filesystem;

std::atomic<bool> installing{false};

// Holds the one-installation-at-a-time flag for the life of a call.
class InstallSlot {
 public:
  // exchange sets the flag and returns its former value in one atomic step, so of two simultaneous
  // calls only one finds false and holds the slot.
  InstallSlot() : held_(!installing.exchange(true)) {}
  ~InstallSlot() {
    // A refused call must not clear the flag that belongs to the running installation.
    if (held_) installing = false;
  }
  InstallSlot(const InstallSlot&) = delete;
  InstallSlot& operator=(const InstallSlot&) = delete;
  bool held() const { return held_; }

 private:
  bool held_;
};

std::string extension_of(const std::string& kind) {
  if (kind == "deb" || kind == "rpm") return kind;
  if (kind == "appimage") return "AppImage";
  return "bin";
}

// The checks that come before any traffic: the failure's text is the command's answer.
core::Result<std::string> admitted_url(const std::string& download_url, const std::string& password,
                                       const std::string& kind) {
  // The length 3 is needed because a string built from the bare literal would stop at the NUL and
  // not search for it.
  if (password.find_first_of(std::string("\n\r\0", 3)) != std::string::npos)
    return core::fail("密码不能包含换行符");
  const auto offered = last_offered_package();
  if (!offered) return core::fail("请先检查更新，再安装更新");
  const std::string base = update_base_url();
  const std::string url = resolve_package_url(base, download_url);
  // Both sides are resolved addresses, so the page may send back the relative address it was
  // given. The base is read again here; if it has changed since the check, a relative address no
  // longer matches.
  if (kind != offered->package_type || url != offered->url)
    return core::fail("只能安装检查更新时为本机提供的安装包，请重新检查更新");
  if (auto ok = package_url_allowed(base, url); !ok) return std::unexpected(ok.error());
  return url;
}

core::Result<fs::path> make_private_dir() {
  const auto tmp = core::env_text("TMPDIR");
  std::string pattern = ((tmp && !tmp->empty()) ? fs::path(*tmp) : fs::path("/tmp")) / "tidaro-update-XXXXXX";
  // mkdtemp writes the chosen name over the X characters in place, hence the mutable string, and
  // creates the directory for its owner only.
  if (!::mkdtemp(pattern.data())) return core::fail("写入失败: " + core::os_error_text(errno), errno);
  return fs::path(pattern);
}

// Progress for the page: at each whole percent, or each MiB when no length was announced.
std::function<void(std::uint64_t, std::int64_t)> progress_reporter(core::AppHandle* app) {
  if (!app) return {};
  auto sink = app->event_sink();
  // Shared, so copies of the returned function agree on the last step reported. Starting at -1
  // lets step 0 through.
  auto last = std::make_shared<std::int64_t>(-1);
  return [sink, last](std::uint64_t received, std::int64_t total) {
    // For example, 50 of 200 bytes is step 25; with no announced length, 3145728 bytes is step 3.
    const std::int64_t step = total > 0 ? static_cast<std::int64_t>(received * 100 / static_cast<std::uint64_t>(total))
                                        : static_cast<std::int64_t>(received >> 20);
    if (step == *last) return;
    *last = step;
    sink(kUpdateProgressEvent, core::Json{{"received", received}, {"total", total}});
  };
}

core::Result<void> run_installer(const std::string& kind, const fs::path& file, const std::string& password,
                                 const std::function<void()>& stop_gateway) {
  // Checked before the gateway is stopped, so an unsupported kind does not interrupt it.
  if (kind != "deb" && kind != "rpm" && kind != "appimage") return core::fail("不支持的包类型: " + kind);
  if (stop_gateway) stop_gateway();
  if (kind == "deb") return install_deb(file, password);
  if (kind == "rpm") return install_rpm(file, password);
  return install_appimage(file);
}

core::Task<core::Json> install(core::Invocation call, std::function<void()> stop_gateway) {
  const std::string download_url = call.args.str("downloadUrl");
  const std::string password = call.args.str("password");
  const std::string kind = call.args.str("packageType");

  // Lives in the coroutine frame, so it is held across each co_await and released on return or
  // throw alike.
  InstallSlot slot;
  if (!slot.held()) throw core::CommandError("已有更新正在安装，请稍候");
  auto url = admitted_url(download_url, password, kind);
  if (!url) throw core::CommandError(url.error().text);

  auto dir = make_private_dir();
  if (!dir) throw core::CommandError(dir.error().text);
  const fs::path file = *dir / ("tidaro_update." + extension_of(kind));
  log()->info("install_update: downloading {} ({}) -> {}", *url, kind, file.string());

  DownloadOptions options;
  const std::string base = update_base_url();
  options.allowed = [base](const std::string& u) { return package_url_allowed(base, u); };
  options.progress = progress_reporter(call.app);
  auto data = co_await download_file(*url, std::move(options));
  std::error_code ec;
  if (!data) {
    // Nothing has been written yet, so removing the empty directory is enough. The error code
    // keeps a failed removal from hiding the download's error.
    fs::remove(*dir, ec);
    throw core::CommandError(data.error().text);
  }
  log()->info("install_update: downloaded {} bytes", data->size());
  if (auto magic = validate_package_magic(*data, kind); !magic) {
    fs::remove(*dir, ec);
    throw core::CommandError(magic.error().text);
  }

  // Captures locals by reference, which relies on install staying suspended until the blocking
  // work is done.
  auto work = [&] () -> core::Result<void> {
    if (auto written = write_new_file(file, *data, 0600); !written)
      return core::fail("写入失败: " + written.error().text, written.error().os_code);
    return run_installer(kind, file, password, stop_gateway);
  };
  if (auto installed = co_await core::blocking(std::move(work)); !installed)
    throw core::CommandError(installed.error().text);
  // A failed clean-up is ignored, since the installation itself has already succeeded.
  fs::remove_all(*dir, ec);

  if (kind == "appimage") {
    // The AppImage runtime sets APPIMAGE to the path of the image file that was started.
    if (const auto appimage = core::env_text("APPIMAGE")) spawn_detached({*appimage}, {});
    log()->info("install_update: launching new AppImage and exiting...");
    if (call.app) call.app->exit(0);
    co_return "installed";
  }
  log()->info("install_update: restarting...");
  if (call.app) call.app->restart();
  co_return "installed";
}

}  // namespace

core::AsyncBody install_update_command(std::function<void()> stop_gateway) {
  return [stop_gateway = std::move(stop_gateway)](core::Invocation call) -> core::Task<core::Json> {
    // stop_gateway is copied, not moved, so the body can run again for a later call.
    return install(std::move(call), stop_gateway);
  };
}

}  // namespace gateway
