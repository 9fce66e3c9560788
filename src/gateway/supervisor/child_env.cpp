#include "gateway/supervisor/child_env.h"

#include "gateway/supervisor/paths.h"
#include "gateway/supervisor/text_util.h"

namespace gateway {

std::map<std::string, std::string> env_with_bin_dir(const std::filesystem::path& program) {
  std::map<std::string, std::string> env;
  // The root and the empty path have no parent; a bare file name has the empty one.
  if (program.has_relative_path()) {
    const std::string dir = utf8_lossy(program.parent_path().string());
    env["PATH"] = dir + ":/usr/bin:/usr/local/bin:" + env_text("PATH").value_or("");
  }
  if (auto home = env_text("HOME")) {
    env["HOME"] = *home;
  } else if (auto h = home_dir()) {
    env["HOME"] = utf8_lossy(h->string());
  } else {
    env["HOME"] = "/tmp";
  }
  if (auto np = env_text("NODE_PATH")) env["NODE_PATH"] = *np;
  return env;
}

}  // namespace gateway
