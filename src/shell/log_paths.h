#pragma once
// Where the logs go: <home>/.tidaro/logs, or the relative .tidaro/logs when no home directory
// can be determined.
#include <filesystem>
#include <optional>

namespace shell {

std::filesystem::path log_directory(const std::optional<std::filesystem::path>& home);

// Creates the log directory with its missing parents; the data directory is created private
// (0700) because it also holds secrets. Errors are ignored: the file sink reports them.
void create_log_directory(const std::filesystem::path& dir);

}  // namespace shell
