/*
 * Chooses the package kind by testing for package manager files, using probe paths kept in a slot
 * guarded by a mutex.
 */
#include "gateway/system/platform.h"

#include <sys/stat.h>

#include <mutex>

namespace gateway {
namespace {

std::mutex probe_mutex;
// Callers must hold probe_mutex while they use the reference.
PlatformProbePaths& probe_slot() {
  static PlatformProbePaths paths;
  return paths;
}

bool present(const std::filesystem::path& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0;
}

}  // namespace

PlatformProbePaths platform_probe_paths() {
  std::lock_guard lock(probe_mutex);
  return probe_slot();
}

void set_platform_probe_paths(PlatformProbePaths paths) {
  std::lock_guard lock(probe_mutex);
  probe_slot() = std::move(paths);
}

PlatformInfo detect_platform() {
  // Both probes work from this one copy, so a concurrent change of paths cannot mix two sets.
  const PlatformProbePaths paths = platform_probe_paths();
  // Tested first, so a system with both managers is reported as deb.
  if (present(paths.dpkg)) return {"linux", "deb", true};
  if (present(paths.rpm)) return {"linux", "rpm", true};
  return {"linux", "appimage", false};
}

core::Json platform_json(const PlatformInfo& info) {
  return {{"platform", info.platform}, {"package_type", info.package_type}, {"need_sudo", info.need_sudo}};
}

core::Json cmd_get_platform(const core::Invocation&) {
  return platform_json(detect_platform());
}

}  // namespace gateway
