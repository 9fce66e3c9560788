#pragma once
// Runs a program to completion with standard input closed and its standard output captured;
// standard error is discarded. A program still running after `timeout` is killed.
#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace shell {

// The captured output, or nothing when the program could not be started (or was killed).
std::optional<std::string> capture_stdout(const std::vector<std::string>& argv, std::chrono::milliseconds timeout);

}  // namespace shell
