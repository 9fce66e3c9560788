#pragma once
// The environment given to children started from an openclaw program path.
#include <filesystem>
#include <map>
#include <string>

namespace gateway {

// PATH = "<program dir>:/usr/bin:/usr/local/bin:<inherited PATH>" (only when the path has a
// parent; a bare name has the empty one), HOME (inherited, else the user's home, else "/tmp"),
// NODE_PATH when inherited. Applied over the inherited environment.
std::map<std::string, std::string> env_with_bin_dir(const std::filesystem::path& program);

}  // namespace gateway
