#pragma once
// The update check: the cloud's release manifest against our own version, and the package this
// machine would install. It reports only; installing is install_update's. The address it reports
// is also remembered, as the one address install_update may then fetch.
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "core/command.h"
#include "core/json.h"
#include "core/result.h"
#include "gateway/system/platform.h"
#include "gateway/system/release_manifest.h"

namespace gateway {

// Bounds of the manifest request: a check never waits longer than this.
inline constexpr long kManifestTimeoutSecs = 30;
inline constexpr long kManifestConnectTimeoutSecs = 15;

// GET <base>/api/tidaro/version (the base: update_base_url()) and read the manifest. Failures: "网络错误: …" (no answer),
// "服务器返回 <code> <reason>" (not 2xx), "解析失败: …" (unreadable body). Blocking.
core::Result<ReleaseManifest> fetch_version_info(std::string_view base);

// This machine's package address in the manifest (no fallback to another kind), with the
// probe's answer; "该平台 (linux) 暂无安装包，请联系管理员" when the manifest has none.
core::Result<std::pair<std::string, PlatformInfo>> select_platform_package(const ReleaseManifest& manifest);

// The whole check for an application of version `current_version`: the UpdateCheck record
// (has_update, current_version, latest_version, changelog, download_url, platform, package_type,
// need_sudo and the manifest's eight addresses), or the first failure's text. Blocking.
core::Result<core::Json> check_for_update(const std::string& current_version);

// What the last successful check offered this machine: the package address resolved against
// the base address of that check, and the package kind.
struct OfferedPackage {
  std::string url;
  std::string package_type;
  std::string base;
};
std::optional<OfferedPackage> last_offered_package();
void forget_offered_package();  // for tests

// check_update: the body runs on the blocking pool; fails with the check's text.
core::Task<core::Json> cmd_check_update(std::string current_version);

}  // namespace gateway
