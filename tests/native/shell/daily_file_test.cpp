/*
 * Checks that log files are split by UTC date although the lines inside carry +08:00 times. Times
 * are passed in explicitly, so the result does not depend on when the tests run.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "shell/daily_file_sink.h"
#include "shell/log_format.h"
#include "test_env.h"

namespace {

using namespace std::chrono;

TEST(DailyFile, NameCarriesTheUtcDate) {
  ::setenv("TZ", "XYZ-14", 1);  // far east of UTC: the local date is already the next day
  ::tzset();
  struct Case {
    system_clock::time_point t;
    const char* expected;
  };
  // The rows sit on both sides of midnight UTC: 23:59:59 still belongs to May 1, and the next
  // second to May 2.
  const Case cases[] = {
      {sys_days{2026y / May / 1}, "tidaro.log.2026-05-01"},
      {sys_days{2026y / May / 1} + 23h + 59min + 59s, "tidaro.log.2026-05-01"},
      {sys_days{2026y / May / 2}, "tidaro.log.2026-05-02"},
      {sys_days{1999y / December / 31} + 20h, "tidaro.log.1999-12-31"},
  };
  for (const auto& c : cases) EXPECT_EQ(shell::daily_file_name("tidaro.log", c.t), c.expected);
  ::unsetenv("TZ");
  ::tzset();
}

TEST(DailyFile, NewFileWhenTheUtcDateChangesAndOldOnesStay) {
  const auto dir = shell_test::fresh_dir("daily");
  shell::UtcDailyFileSink sink(dir, "tidaro.log");
  sink.set_formatter(shell::make_line_formatter(false));
  const auto day1 = sys_days{2030y / January / 1};
  // Builds the record with a chosen time, since the sink picks its file from the record.
  auto log_at = [&](system_clock::time_point t, const char* text) {
    sink.log(spdlog::details::log_msg(t, spdlog::source_loc{}, "tidaro_lib", spdlog::level::info, text));
  };
  // 15:00 UTC prints as 23:00, and 23:59 UTC as 07:59 of the next day, yet both belong to the
  // first file.
  log_at(day1 + 15h, "before eight");
  log_at(day1 + 23h + 59min, "still the first");
  log_at(day1 + 24h, "second day");

  // Read while the sink is still open, so lines must have reached the file without waiting for it
  // to close.
  const auto first = shell_test::read_file(dir / "tidaro.log.2030-01-01");
  const auto second = shell_test::read_file(dir / "tidaro.log.2030-01-02");
  EXPECT_NE(first.find("2030-01-01T23:00:00.000+08:00  INFO tidaro_lib: before eight\n"), std::string::npos);
  EXPECT_NE(first.find("2030-01-02T07:59:00.000+08:00  INFO tidaro_lib: still the first\n"), std::string::npos);
  EXPECT_EQ(first.find("second day"), std::string::npos);
  EXPECT_EQ(second, "2030-01-02T08:00:00.000+08:00  INFO tidaro_lib: second day\n");
  EXPECT_EQ(sink.current_file(), dir / "tidaro.log.2030-01-02");
}

TEST(DailyFile, OpeningFailsLoudlyWhenTheDirectoryIsUnusable) {
  // A regular file stands where a parent directory is needed, so "logs" cannot be created below
  // it.
  const auto blocker = shell_test::root() / "not-a-directory";
  shell_test::write_file(blocker, "x");
  EXPECT_THROW(shell::UtcDailyFileSink(blocker / "logs", "tidaro.log"), spdlog::spdlog_ex);
}

}  // namespace
