#pragma once
// The confined surroundings every shell test runs in (set up by test_main.cpp).
#include <filesystem>
#include <string>

namespace shell_test {

// A fresh temporary directory for this test process: home/ is HOME, bin/ holds the stub pgrep
// and kill (first on PATH), which append their arguments to stub.log; pgrep prints pgrep.out.
const std::filesystem::path& root();

std::string read_file(const std::filesystem::path& path);
void write_file(const std::filesystem::path& path, const std::string& text);

// A new empty directory under root().
std::filesystem::path fresh_dir(const std::string& name);

}  // namespace shell_test
