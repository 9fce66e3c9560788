#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>

#include "lib/single_instance.h"
#include "test_env.h"

namespace {

using Pids = std::vector<std::uint32_t>;

TEST(PgrepOutput, KeepsDecimalPidsOtherThanOurOwn) {
  struct Case {
    std::string output;
    Pids expected;
  };
  const std::uint32_t own = 777;
  const Case cases[] = {
      {"", {}},
      {"\n\n   \n", {}},
      {"12\n34\n", {12, 34}},
      {"  12  \n\t34\t", {12, 34}},
      {"12\r\n34\r\n", {12, 34}},
      {"+12\n", {12}},
      {"++12\n+\n-12\n-\n", {}},
      {"12a\na12\n1 2\n0x1f\n", {}},
      {"4294967295\n4294967296\n99999999999999999999\n", {4294967295u}},
      {"0\n", {0}},
      {"777\n778\n+777\n", {778}},
      {"12\n\xfe\n13\xff\n14", {12, 14}},  // bad bytes are replaced, which spoils their line
      {"\xef\xbc\x91\xef\xbc\x92\n", {}},  // full-width digits are not decimal digits
  };
  for (const auto& c : cases) EXPECT_EQ(shell::parse_pgrep_output(c.output, own), c.expected) << c.output;
}

TEST(ProcStatus, RealUserIdFromTheUidLine) {
  struct Case {
    const char* status;
    std::optional<uid_t> uid;
  };
  for (const auto& c : {Case{"Name:\ttidaro\nUid:\t1000\t1000\t1000\t1000\nGid:\t1000\n", 1000},
                        Case{"Uid:\t0\t1000\t0\t0\n", 0}, Case{"Name:\ttidaro\n", std::nullopt},
                        Case{"Uid:\tabc\n", std::nullopt}, Case{"", std::nullopt}}) {
    EXPECT_EQ(shell::parse_status_uid(c.status), c.uid) << c.status;
  }
}

class SingleInstanceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    proc = shell_test::fresh_dir("proc");
    std::filesystem::remove(shell_test::root() / "stub.log");
    saved_path = std::getenv("PATH");
  }
  void TearDown() override { ::setenv("PATH", saved_path.c_str(), 1); }

  void fake_process(std::uint32_t pid, uid_t uid) {
    std::filesystem::create_directories(proc / std::to_string(pid));
    shell_test::write_file(proc / std::to_string(pid) / "status",
                           "Name:\ttidaro\nUid:\t" + std::to_string(uid) + "\t0\t0\t0\n");
  }
  std::string stub_log() { return shell_test::read_file(shell_test::root() / "stub.log"); }

  std::filesystem::path proc;
  std::string saved_path;
};

TEST_F(SingleInstanceTest, TermsOtherInstancesOfOurUserOnlyThenCleansUpGateways) {
  const auto own = static_cast<std::uint32_t>(::getpid());
  fake_process(own, ::getuid());
  fake_process(4242, ::getuid());
  fake_process(4343, ::getuid() + 1);  // another user's
  shell_test::write_file(shell_test::root() / "pgrep.out",
                         "  4242 \r\n" + std::to_string(own) + "\n4343\n12a\n5151\n\n");  // 5151: gone already
  int legacy_calls = 0;
  shell::ensure_single_instance([&] { ++legacy_calls; }, proc);

  EXPECT_EQ(stub_log(), "pgrep -x tidaro\nkill 4242\n");
  EXPECT_EQ(legacy_calls, 1);
}

TEST_F(SingleInstanceTest, NoOtherInstanceOrNoPgrepStillCleansUpGateways) {
  struct Case {
    const char* name;
    bool pgrep_on_path;
    const char* pgrep_output;
  };
  for (const auto& c : {Case{"empty output", true, ""}, Case{"only garbage", true, "abc\n-1\n"},
                        Case{"pgrep missing", false, "4242\n"}}) {
    fake_process(4242, ::getuid());
    std::filesystem::remove(shell_test::root() / "stub.log");
    shell_test::write_file(shell_test::root() / "pgrep.out", c.pgrep_output);
    ::setenv("PATH", c.pgrep_on_path ? saved_path.c_str() : shell_test::fresh_dir("empty-bin").c_str(), 1);
    bool cleaned = false;
    shell::ensure_single_instance([&] { cleaned = true; }, proc);
    EXPECT_EQ(stub_log().find("kill"), std::string::npos) << c.name;
    EXPECT_TRUE(cleaned) << c.name;
  }
}

TEST_F(SingleInstanceTest, FailingCleanUpIsSwallowed) {
  shell_test::write_file(shell_test::root() / "pgrep.out", "");
  EXPECT_NO_THROW(shell::ensure_single_instance([] { throw std::runtime_error("no luck"); }, proc));
  EXPECT_NO_THROW(shell::ensure_single_instance(nullptr, proc));
}

}  // namespace
