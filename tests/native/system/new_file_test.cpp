// Writing a file this call creates: never over an existing file or through a link, the mode as
// asked whatever the umask, and nothing left behind when the write fails.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "gateway/system/new_file.h"

namespace fs = std::filesystem;

namespace {

class NewFile : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/tidaro-new-file-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    dir = pattern;
  }
  void TearDown() override { fs::remove_all(dir); }

  static std::string read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

  fs::path dir;
};

TEST_F(NewFile, WritesTheBytesWithTheModeAskedWhateverTheUmask) {
  const mode_t old = ::umask(077);
  const auto made = gateway::write_new_file(dir / "tool", std::string("\x7f" "ELF\0rest", 8), 0755, true);
  ::umask(old);
  ASSERT_TRUE(made) << made.error().text;
  EXPECT_EQ(read(dir / "tool"), std::string("\x7f" "ELF\0rest", 8));
  struct stat st {};
  ASSERT_EQ(::stat((dir / "tool").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0755u);
}

TEST_F(NewFile, RefusesAnExistingFileOrALinkAndLeavesThemAlone) {
  { std::ofstream(dir / "there") << "keep"; }
  { std::ofstream(dir / "victim") << "victim"; }
  fs::create_symlink(dir / "victim", dir / "link");
  fs::create_symlink(dir / "nowhere", dir / "dangling");

  for (const char* name : {"there", "link", "dangling"}) {
    const auto made = gateway::write_new_file(dir / name, "new", 0600);
    ASSERT_FALSE(made) << name;
    EXPECT_EQ(made.error().os_code, EEXIST) << name;
  }
  EXPECT_EQ(read(dir / "there"), "keep");
  EXPECT_EQ(read(dir / "victim"), "victim");
  EXPECT_TRUE(fs::is_symlink(dir / "link"));
  EXPECT_FALSE(fs::exists(dir / "nowhere")) << "nothing created through the dangling link";
}

TEST_F(NewFile, AWriteThatFailsHalfwayLeavesNothingBehind) {
  // A file-size limit makes the write fail after a few bytes; it runs in a child so the limit
  // stays there.
  const fs::path target = dir / "big";
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::signal(SIGXFSZ, SIG_IGN);
    const rlimit small{16, 16};
    ::setrlimit(RLIMIT_FSIZE, &small);
    const auto made = gateway::write_new_file(target, std::string(4096, 'x'), 0600, true);
    ::_exit(!made && made.error().os_code == EFBIG ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the write failed with EFBIG";
  EXPECT_FALSE(fs::exists(target));
}

}  // namespace
