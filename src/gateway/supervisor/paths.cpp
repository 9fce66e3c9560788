/*
 * Derives the supervisor's paths from the environment, the home directory and the location of the
 * executable. The bundled paths build on each other, from executable to runtime directory to the
 * file inside it, and a missing step passes on as an empty optional. ensure_private_dir is the one
 * function here that creates directories.
 */
#include "gateway/supervisor/paths.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

#include "core/home_dir.h"
#include "core/shipped_dir.h"
#include "core/text.h"
#include "gateway/supervisor/system_paths.h"

namespace gateway {

fs::path openclaw_home() {
  if (auto v = core::env_text("OPENCLAW_HOME")) {
    if (auto t = core::trim(*v); !t.empty()) return fs::path(t) / ".openclaw";
  }
  if (auto h = core::home_dir()) return *h / ".openclaw";
  // The path library does not expand "~", so this names a directory called "~" under the working
  // directory.
  return fs::path("~/.openclaw");
}

fs::path tidaro_data_dir() {
  if (auto h = core::home_dir()) return *h / ".tidaro";
  return fs::path(".tidaro");
}

fs::path openclaw_json_path() { return openclaw_home() / "openclaw.json"; }

std::optional<fs::path> own_executable() {
  // Binding to a member of the returned copy keeps the whole copy alive until the if statement
  // ends.
  if (const fs::path& configured = system_paths().self_exe; !configured.empty()) return configured;
  return core::running_executable();
}

std::optional<fs::path> bundled_runtime_dir() {
  const auto exe = own_executable();
  return exe ? core::shipped_dir(*exe, "runtime") : std::nullopt;
}

std::optional<fs::path> bundled_node_binary() {
  auto rt = bundled_runtime_dir();
  if (!rt) return std::nullopt;
  const fs::path node = *rt / "node" / "bin" / "node";
  std::error_code ec;
  if (fs::is_regular_file(node, ec)) return node;
  return std::nullopt;
}

std::optional<fs::path> bundled_openclaw_script() {
  auto rt = bundled_runtime_dir();
  if (!rt) return std::nullopt;
  return *rt / "openclaw" / "openclaw.mjs";
}

core::Result<void> ensure_private_dir(const fs::path& dir) {
  std::error_code ec;
  if (fs::is_directory(dir, ec)) return {};
  // The root directory is its own parent, hence the second test. Parents get default permissions;
  // just the last directory gets 0700.
  if (dir.has_parent_path() && dir.parent_path() != dir) {
    fs::create_directories(dir.parent_path(), ec);
    if (ec) return core::fail(core::os_error_text(ec.value()), ec.value());
  }
  // Another process may create the directory after the first check, so EEXIST is no failure yet;
  // the next check turns a plain file of that name into ENOTDIR.
  if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST)
    return core::fail(core::os_error_text(errno), errno);
  if (!fs::is_directory(dir, ec)) return core::fail(core::os_error_text(ENOTDIR), ENOTDIR);
  return {};
}

}  // namespace gateway
