#pragma once
// The user's home directory.
#include <filesystem>
#include <optional>

namespace core {

// HOME when set and not empty, else the password database's entry for this user; none when
// neither names one.
std::optional<std::filesystem::path> home_dir();

}  // namespace core
