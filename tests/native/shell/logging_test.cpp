/*
 * Exercises the logging set-up with real sinks: levels for each target, colour for each output,
 * the lines still queued when the process ends, and the modes that keep the logs private.
 * init_logging sets up the process-wide loggers behind shell::log(), gateway::log() and
 * host::log(), so a test that logs calls it first with sinks of its own. The path tests work in
 * fresh directories under the test root and read the modes back from the file system.
 */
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
#include "shell/daily_file_sink.h"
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
  // A bare "debug" gives the same levels as no value at all: info for both tidaro_lib targets,
  // warn for host. Directives that name a target do count: host=debug and
  // tidaro_lib::gateway=trace lower those two, while the shell stays at info.
  for (const auto& c : {Case{nullptr, lvl::info, lvl::info, lvl::warn}, Case{"debug", lvl::info, lvl::info, lvl::warn},
                        Case{"host=debug,tidaro_lib::gateway=trace", lvl::info, lvl::trace, lvl::debug}}) {
    shell::init_logging({{{std::make_shared<spdlog::sinks::null_sink_mt>()}},
                         shell::build_log_filter(c.env ? std::optional<std::string_view>(c.env) : std::nullopt)});
    EXPECT_EQ(shell::log()->name(), "tidaro_lib");
    EXPECT_EQ(shell::log()->level(), c.shell);
    // The shell's logger is also spdlog's default, so lines logged through spdlog's free functions
    // come out under the same name.
    EXPECT_EQ(spdlog::default_logger()->name(), "tidaro_lib");
    EXPECT_EQ(gateway::log()->name(), "tidaro_lib::gateway");
    EXPECT_EQ(gateway::log()->level(), c.gateway);
    EXPECT_EQ(host::log()->name(), "host");
    EXPECT_EQ(host::log()->level(), c.host);
  }
}

TEST(Logging, EndProcessWritesTheQueuedLinesAndLeavesWithTheStatus) {
  const auto file = shell_test::fresh_dir("end-process") / "out.log";
  // The child process runs this test again from the top, fresh_dir included, and reaches the same
  // path because the root is handed down in the environment. The parent reads the file only after
  // the child has exited.
  EXPECT_EXIT(
      {
        shell::init_logging({{{std::make_shared<spdlog::sinks::basic_file_sink_mt>(file.string())}},
                             shell::build_log_filter(std::nullopt)});
        // A task of the runtime still logging while the process ends (the gateway connection
        // closing at quit): it must not bring the end down.
        std::thread([] {
          // Has no end on purpose: the thread is detached and only the exit of the process stops
          // it, so it is still logging while end_process runs.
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
  // The first and the last line together show that the queue was written out before the exit and
  // not cut off partway.
  EXPECT_NE(text.str().find("queued line 0"), std::string::npos);
  EXPECT_NE(text.str().find("queued line 99"), std::string::npos);
}

// Polls until `done` holds; the bound only keeps a broken run from hanging.
template <typename Fn>
bool eventually(Fn done) {
  // 1000 waits of 10 ms make about ten seconds, followed by one last check.
  for (int i = 0; i < 1000; ++i) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return done();
}

// The pipeline as run() builds it: colour on the terminal's output, never in the file.
TEST(Logging, OnlyTheTerminalOutputIsColoured) {
  const auto dir = shell_test::fresh_dir("colour-pipeline");
  auto terminal = std::make_shared<spdlog::sinks::basic_file_sink_mt>((dir / "terminal").string());
  auto file = std::make_shared<shell::UtcDailyFileSink>(dir, "tidaro.log");
  shell::init_logging({{{terminal, true}, {file, false}}, shell::build_log_filter(std::nullopt)});
  shell::log()->info("coloured?");
  // The return of flush is not taken as proof that the line has reached the files, hence the
  // polling below.
  shell::log()->flush();
  EXPECT_TRUE(eventually([&] { return shell_test::read_file(file->current_file()).find("coloured?") != std::string::npos; }));
  EXPECT_TRUE(eventually([&] { return shell_test::read_file(dir / "terminal").find("coloured?") != std::string::npos; }));
  // Must come after the polls: the absence of an escape byte says something only once the file is
  // known to hold the line.
  EXPECT_EQ(shell_test::read_file(file->current_file()).find('\x1b'), std::string::npos);
  EXPECT_NE(shell_test::read_file(dir / "terminal").find('\x1b'), std::string::npos);
}

TEST(LogPaths, LogDirectoryUnderHomeOrRelative) {
  // Without a home the path is relative, so the logs go under the working directory.
  EXPECT_EQ(shell::log_directory(std::filesystem::path("/home/u")), "/home/u/.tidaro/logs");
  EXPECT_EQ(shell::log_directory(std::nullopt), ".tidaro/logs");
}

TEST(LogPaths, HomeComesFromHome) {
  // The global environment in test_main.cpp has pointed HOME at this directory before the first
  // test runs.
  EXPECT_EQ(core::home_dir(), shell_test::root() / "home");
}

TEST(LogPaths, CreatesTheDataDirectoryPrivate) {
  const auto home = shell_test::fresh_dir("fresh-home");
  const auto dir = shell::log_directory(home);
  shell::create_log_directory(dir);
  EXPECT_TRUE(std::filesystem::is_directory(dir));
  struct stat st {};
  // The parent .tidaro is checked as well as logs: both are new here, and both must be closed to
  // group and others.
  ASSERT_EQ(::stat((home / ".tidaro").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  ASSERT_EQ(::stat(dir.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u) << "the logs hold conversation text";
}

// lstat reports a link's own mode and not its target's. A path that can't be examined gives 0,
// which none of the expected modes equals, so a missing file fails the comparison.
mode_t mode_of(const std::filesystem::path& p) {
  struct stat st {};
  return ::lstat(p.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

TEST(LogPaths, TightensTheLogsOfAnEarlierLaxerRunWithoutFollowingLinks) {
  const auto home = shell_test::fresh_dir("lax-home");
  const auto dir = shell::log_directory(home);
  std::filesystem::create_directories(dir);
  ::chmod(dir.c_str(), 0755);
  // The modes are set with chmod because those of newly written files depend on the umask.
  for (const char* name : {"tidaro.log.2026-05-01", "panic.log", "gateway.log"}) {
    shell_test::write_file(dir / name, "old line\n");
    ::chmod((dir / name).c_str(), 0644);
  }
  const auto outside = shell_test::fresh_dir("lax-outside") / "someone-elses.txt";
  shell_test::write_file(outside, "not ours");
  ::chmod(outside.c_str(), 0644);
  // If the tightening went through this link, the file outside would change from 0644 to 0600.
  std::filesystem::create_symlink(outside, dir / "link.log");

  shell::create_log_directory(dir);
  EXPECT_EQ(mode_of(dir), 0700u);
  for (const char* name : {"tidaro.log.2026-05-01", "panic.log", "gateway.log"}) {
    EXPECT_EQ(mode_of(dir / name), 0600u) << name;
    EXPECT_EQ(shell_test::read_file(dir / name), "old line\n") << name;
  }
  EXPECT_EQ(mode_of(outside), 0644u) << "a link's target is left alone";
}

TEST(LogPaths, NewLogFilesArePrivate) {
  const auto dir = shell_test::fresh_dir("new-files");
  shell::UtcDailyFileSink sink(dir, "tidaro.log");
  // No line has been logged yet, so the constructor has to create the file, and with the private
  // mode already.
  EXPECT_EQ(mode_of(sink.current_file()), 0600u);
}

}  // namespace
