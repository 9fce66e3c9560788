#pragma once
// Where the logs go: <home>/.tidaro/logs, or the relative .tidaro/logs when no home directory
// can be determined.
#include <filesystem>
#include <optional>

namespace shell {

std::filesystem::path log_directory(const std::optional<std::filesystem::path>& home);

// Creates the log directory with its missing parents. The logs hold conversation text and device
// ids: the log directory is made private (0700) and every file in it 0600, also when they exist
// from an earlier, laxer run; the data directory is created private (0700) because it holds
// secrets. Symbolic links are not followed. Errors are ignored: the file sink reports them.
void create_log_directory(const std::filesystem::path& dir);

// Creates (or opens) a log file for appending with the private mode 0600; answers the descriptor
// or -1. An existing file keeps its content.
int open_private_log(const std::filesystem::path& file);

}  // namespace shell
