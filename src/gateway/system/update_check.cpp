/*
 * Fetches the manifest, compares its version with ours, picks the address for this machine's
 * package kind and reports it all as one JSON record. A check that succeeds also stores the
 * resolved address, kind and base in one mutex-guarded slot, which the installer later reads.
 * Failures pass through the steps as results until cmd_check_update throws them as a CommandError.
 */
#include "gateway/system/update_check.h"

#include <mutex>

#include "core/http_exchange.h"
#include "core/runtime.h"
#include "core/url_pattern.h"
#include "gateway/log.h"
#include "gateway/system/update_source.h"
#include "gateway/system/version_compare.h"

namespace gateway {
namespace {

// Guards offered_slot, which hands out a bare reference: take the lock before calling it and keep
// it for as long as the reference is used.
std::mutex offered_mutex;
std::optional<OfferedPackage>& offered_slot() {
  static std::optional<OfferedPackage> offered;
  return offered;
}

// Address rule for the manifest request. It is looser than package_url_allowed, since plain http
// passes whatever the base is.
core::Result<void> http_or_https(const std::string& url) {
  const auto parts = core::parse_url(url);
  if (parts && parts->has_authority && (parts->scheme == "http" || parts->scheme == "https")) return {};
  return core::fail("URL rejected (only http and https): " + url);
}

}  // namespace

core::Result<ReleaseManifest> fetch_version_info(std::string_view base) {
  core::HttpRequest request;
  request.url = manifest_url(base);
  request.timeout = std::chrono::seconds(kManifestTimeoutSecs);
  request.connect_timeout = std::chrono::seconds(kManifestConnectTimeoutSecs);
  auto response = core::perform_http(std::move(request), http_or_https);
  if (!response) {
    const auto& f = response.error();
    // A body that could not be read is reported like a manifest that does not parse, not as a
    // network error.
    if (f.kind == core::HttpFailureKind::Body) return core::fail("解析失败: " + f.text);
    return core::fail("网络错误: " + f.text);
  }
  if (response->status < 200 || response->status > 299) return core::fail("服务器返回 " + core::status_text(response->status));
  auto manifest = parse_release_manifest(response->body);
  if (!manifest) return core::fail("解析失败: " + manifest.error().text);
  return manifest;
}

core::Result<std::pair<std::string, PlatformInfo>> select_platform_package(const ReleaseManifest& manifest) {
  PlatformInfo info = detect_platform();
  // Points into the manifest, so the choice copies nothing. A package type other than deb or rpm
  // takes the AppImage address.
  const std::optional<std::string>* address = nullptr;
  if (info.package_type == "deb")
    address = &manifest.deb_url;
  else if (info.package_type == "rpm")
    address = &manifest.rpm_url;
  else
    address = &manifest.appimage_url;
  if (!*address) return core::fail("该平台 (" + info.platform + ") 暂无安装包，请联系管理员");
  return std::pair{**address, std::move(info)};
}

core::Result<core::Json> check_for_update(const std::string& current_version) {
  const std::string base = update_base_url();
  auto manifest = fetch_version_info(base);
  if (!manifest) return std::unexpected(manifest.error());
  const bool has_update = version_gt(manifest->version, current_version);
  auto package = select_platform_package(*manifest);
  if (!package) return std::unexpected(package.error());
  const auto& [download_url, info] = *package;
  log()->info("check_update: current={}, latest={}, has_update={}, platform={}, pkg_type={}", current_version,
              manifest->version, has_update, info.platform, info.package_type);

  core::Json out = {
      {"has_update", has_update},         {"current_version", current_version},
      {"latest_version", manifest->version}, {"changelog", manifest->changelog},
      {"download_url", download_url},     {"platform", info.platform},
      {"package_type", info.package_type}, {"need_sudo", info.need_sudo},
  };
  // These addresses, like download_url above, go out as the manifest wrote them; only the
  // remembered offer holds the resolved form.
  for (auto& [key, value] : manifest_addresses(*manifest)) out[key] = std::move(value);

  // Comes after the steps that can fail, so a failed check leaves the previous offer in place. The
  // offer is stored even when has_update is false.
  std::lock_guard lock(offered_mutex);
  offered_slot() = OfferedPackage{resolve_package_url(base, download_url), info.package_type, base};
  return out;
}

std::optional<OfferedPackage> last_offered_package() {
  std::lock_guard lock(offered_mutex);
  // The return value is copied while the lock is still held, so a check running at the same time
  // cannot change it midway.
  return offered_slot();
}

void forget_offered_package() {
  std::lock_guard lock(offered_mutex);
  offered_slot().reset();
}

core::Task<core::Json> cmd_check_update(std::string current_version) {
  auto work = [version = std::move(current_version)] { return check_for_update(version); };
  auto result = co_await core::blocking(std::move(work));
  if (!result) throw core::CommandError(result.error().text);
  co_return std::move(*result);
}

}  // namespace gateway
