#include <gtest/gtest.h>
#include <sys/stat.h>

#include <spdlog/sinks/basic_file_sink.h>
#include <spdlog/sinks/null_sink.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

#include "core/home_dir.h"
#include "gateway/log.h"
#include "host/log.h"
#include "shell/log.h"
#include "shell/log_paths.h"
#include "shell/logging.h"
#include "test_env.h"

namespace {

TEST(Logging, RegistersTheTargetsWithTheirFilteredLevels) {
  struct Case {
    const char* env;
    spdlog::level::level_enum shell, gateway, host;
  };
  namespace lvl = spdlog::level;
  for (const auto& c : {Case{nullptr, lvl::info, lvl::info, lvl::warn}, Case{"debug", lvl::info, lvl::info, lvl::warn},
                        Case{"host=debug,tidaro_lib::gateway=trace", lvl::info, lvl::trace, lvl::debug}}) {
    shell::init_logging({{std::make_shared<spdlog::sinks::null_sink_mt>()},
                         shell::build_log_filter(c.env ? std::optional<std::string_view>(c.env) : std::nullopt),
                         false});
    EXPECT_EQ(shell::log()->name(), "tidaro_lib");
    EXPECT_EQ(shell::log()->level(), c.shell);
    EXPECT_EQ(spdlog::default_logger()->name(), "tidaro_lib");
    EXPECT_EQ(gateway::log()->name(), "tidaro_lib::gateway");
    EXPECT_EQ(gateway::log()->level(), c.gateway);
    EXPECT_EQ(host::log()->name(), "host");
    EXPECT_EQ(host::log()->level(), c.host);
  }
}

TEST(Logging, EndProcessWritesTheQueuedLinesAndLeavesWithTheStatus) {
  const auto file = shell_test::fresh_dir("end-process") / "out.log";
  EXPECT_EXIT(
      {
        shell::init_logging({{std::make_shared<spdlog::sinks::basic_file_sink_mt>(file.string())},
                             shell::build_log_filter(std::nullopt), false});
        // A task of the runtime still logging while the process ends (the gateway connection
        // closing at quit): it must not bring the end down.
        std::thread([] {
          for (;;) {
            gateway::log()->info("still running");
            std::this_thread::sleep_for(std::chrono::microseconds(200));
          }
        }).detach();
        for (int i = 0; i < 100; ++i) shell::log()->info("queued line {}", i);
        shell::end_process(7);
      },
      ::testing::ExitedWithCode(7), "");
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_NE(text.str().find("queued line 0"), std::string::npos);
  EXPECT_NE(text.str().find("queued line 99"), std::string::npos);
}

TEST(LogPaths, LogDirectoryUnderHomeOrRelative) {
  EXPECT_EQ(shell::log_directory(std::filesystem::path("/home/u")), "/home/u/.tidaro/logs");
  EXPECT_EQ(shell::log_directory(std::nullopt), ".tidaro/logs");
}

TEST(LogPaths, HomeComesFromHome) {
  EXPECT_EQ(core::home_dir(), shell_test::root() / "home");
}

TEST(LogPaths, CreatesTheDataDirectoryPrivate) {
  const auto home = shell_test::fresh_dir("fresh-home");
  const auto dir = shell::log_directory(home);
  shell::create_log_directory(dir);
  EXPECT_TRUE(std::filesystem::is_directory(dir));
  struct stat st {};
  ASSERT_EQ(::stat((home / ".tidaro").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
}

}  // namespace
