#include "gateway/supervisor/child_env.h"

#include "core/home_dir.h"
#include "core/text.h"
#include "gateway/supervisor/paths.h"

namespace gateway {

std::map<std::string, std::string> env_with_bin_dir(const std::filesystem::path& program) {
  std::map<std::string, std::string> env;
  // The root and the empty path have no parent; a bare file name has the empty one.
  if (program.has_relative_path()) {
    const std::string dir = core::utf8_lossy(program.parent_path().string());
    env["PATH"] = dir + ":/usr/bin:/usr/local/bin:" + core::env_text("PATH").value_or("");
  }
  if (auto home = core::env_text("HOME")) {
    env["HOME"] = *home;
  } else if (auto h = core::home_dir()) {
    env["HOME"] = core::utf8_lossy(h->string());
  } else {
    env["HOME"] = "/tmp";
  }
  if (auto np = core::env_text("NODE_PATH")) env["NODE_PATH"] = *np;
  return env;
}

}  // namespace gateway
