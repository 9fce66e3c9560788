#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "test_env.h"

namespace shell_test {
namespace {

// Death tests run in a fresh copy of this program, which shares the directory through the
// environment; only the process that made it removes it.
constexpr const char* kRootEnv = "SHELL_TEST_ROOT";
bool made_root = false;

std::filesystem::path make_root() {
  if (const char* shared = std::getenv(kRootEnv); shared && *shared) return shared;
  std::string templ = (std::filesystem::temp_directory_path() / "shell-test-XXXXXX").string();
  if (!::mkdtemp(templ.data())) std::abort();
  ::setenv(kRootEnv, templ.c_str(), 1);
  made_root = true;
  return templ;
}

void write_stub(const std::filesystem::path& path, const std::string& body) {
  write_file(path, "#!/bin/sh\n" + body);
  std::filesystem::permissions(path, std::filesystem::perms::owner_all);
}

class ConfinedEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    const auto& dir = root();
    std::filesystem::create_directories(dir / "home");
    std::filesystem::create_directories(dir / "bin");
    const auto log = (dir / "stub.log").string();
    const auto out = (dir / "pgrep.out").string();
    // The stubs only record what they were asked; they never signal anything.
    write_stub(dir / "bin" / "pgrep", "echo \"pgrep $*\" >> '" + log + "'\ncat '" + out + "' 2>/dev/null\nexit 0\n");
    write_stub(dir / "bin" / "kill", "echo \"kill $*\" >> '" + log + "'\nexit 0\n");
    ::setenv("HOME", (dir / "home").c_str(), 1);
    const char* path = std::getenv("PATH");
    ::setenv("PATH", ((dir / "bin").string() + ":" + (path ? path : "/usr/bin:/bin")).c_str(), 1);
    ::unsetenv("TIDARO_LOG");
    ::unsetenv("TIDARO_API");
  }
  void TearDown() override {
    std::error_code ec;
    if (made_root) std::filesystem::remove_all(root(), ec);
  }
};

}  // namespace

const std::filesystem::path& root() {
  static const std::filesystem::path dir = make_root();
  return dir;
}

std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

void write_file(const std::filesystem::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

std::filesystem::path fresh_dir(const std::string& name) {
  const auto dir = root() / name;
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir;
}

}  // namespace shell_test

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  // A forked child would inherit locks and queues of threads it does not have.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  ::testing::AddGlobalTestEnvironment(new shell_test::ConfinedEnvironment);
  return RUN_ALL_TESTS();
}
