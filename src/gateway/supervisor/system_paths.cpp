/*
 * Keeps one process-wide SystemPaths behind a mutex; readers get a copy, so a later set does not
 * change what they hold.
 */
#include "gateway/supervisor/system_paths.h"

#include <mutex>

namespace gateway {
namespace {
std::mutex paths_mutex;
// The reference may be used just while paths_mutex is held.
SystemPaths& current() {
  static SystemPaths paths;
  return paths;
}
}  // namespace

SystemPaths system_paths() {
  std::lock_guard lock(paths_mutex);
  return current();
}

void set_system_paths(SystemPaths paths) {
  std::lock_guard lock(paths_mutex);
  current() = std::move(paths);
}

}  // namespace gateway
