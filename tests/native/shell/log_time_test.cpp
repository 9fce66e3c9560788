/*
 * Checks that log timestamps carry a fixed +08:00 offset and three millisecond digits whatever TZ
 * the process has. The tests of the fixture run once for each zone listed at the end, with SetUp
 * putting that zone in force. Fixed instants are compared exactly; the current time can't be
 * predicted, so only its form is matched.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <ctime>
#include <regex>

#include "shell/log_time.h"

namespace {

using namespace std::chrono;

std::string beijing(system_clock::time_point t) {
  spdlog::memory_buf_t buf;
  shell::format_beijing(t, buf);
  return fmt::to_string(buf);
}

// Whatever the machine's zone says, the timestamps are UTC+8.
class LogTimeTest : public ::testing::TestWithParam<const char*> {
 protected:
  // tzset makes the C library read TZ again; after setenv alone, local time conversions could
  // still use the previous zone.
  void SetUp() override {
    ::setenv("TZ", GetParam(), 1);
    ::tzset();
  }
  void TearDown() override {
    ::unsetenv("TZ");
    ::tzset();
  }
};

TEST_P(LogTimeTest, WritesUtcPlusEightAcrossTheDateChange) {
  struct Case {
    system_clock::time_point utc;
    const char* expected;
  };
  const sys_days may1 = 2026y / May / 1;
  // 16:00 UTC is midnight at +08:00, so the cases around it make the day, the year and the leap
  // day of 2028 roll over.
  const Case cases[] = {
      {may1 + 1h + 30min + 125ms, "2026-05-01T09:30:00.125+08:00"},
      {may1 + 15h + 59min + 59s + 999ms, "2026-05-01T23:59:59.999+08:00"},
      {may1 + 16h, "2026-05-02T00:00:00.000+08:00"},
      {may1 + 17h, "2026-05-02T01:00:00.000+08:00"},
      {sys_days{2025y / December / 31} + 16h + 5ms, "2026-01-01T00:00:00.005+08:00"},
      {sys_days{2028y / February / 28} + 20h, "2028-02-29T04:00:00.000+08:00"},
      {may1 + 1h + 999us, "2026-05-01T09:00:00.000+08:00"},  // sub-millisecond digits are cut
  };
  for (const auto& c : cases) EXPECT_EQ(beijing(c.utc), c.expected);
}

TEST_P(LogTimeTest, FormatTimeWritesTheCurrentTimeInTheSameForm) {
  spdlog::memory_buf_t buf;
  shell::format_time(buf);
  EXPECT_TRUE(std::regex_match(fmt::to_string(buf),
                               std::regex(R"(\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2}\.\d{3}\+08:00)")))
      << fmt::to_string(buf);
}

// POSIX zone strings count west of UTC as positive: XYZ+13:45 is behind UTC and ABC-09:30 ahead of
// it.
INSTANTIATE_TEST_SUITE_P(Zones, LogTimeTest,
                         ::testing::Values("UTC", "XYZ+13:45", "ABC-09:30", "America/St_Johns"),
                         [](const auto& info) {
                           std::string name;
                           // GoogleTest accepts only letters, digits and underscores in these
                           // names, so XYZ+13:45 becomes XYZ_13_45. The cast matters because
                           // isalnum is undefined for negative char values.
                           for (const char* p = info.param; *p; ++p) name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                           return name;
                         });

}  // namespace
