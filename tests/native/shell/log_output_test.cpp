/*
 * Pins the exact bytes of a log line, plain and coloured, and the rule that chooses between the
 * two. The layout tests build a spdlog record with a fixed time, run it through a formatter from
 * make_line_formatter and compare the whole buffer, newline included. No logger or sink takes
 * part, so a mismatch points at the formatter itself.
 */
#include <gtest/gtest.h>

#include "shell/daily_file_sink.h"
#include "shell/log_format.h"
#include "test_env.h"

namespace {

using namespace std::chrono;

// The record keeps views of target and text, not copies, so both must outlive it; the callers here
// pass string literals.
spdlog::details::log_msg message(system_clock::time_point t, const char* target, spdlog::level::level_enum level,
                                 const char* text) {
  return spdlog::details::log_msg(t, spdlog::source_loc{}, target, level, text);
}

TEST(LogOutput, PlainLineLayout) {
  struct Case {
    spdlog::level::level_enum level;
    const char* target;
    const char* expected;
  };
  // 01:30:00.125 UTC, which reads 09:30:00.125 at the +08:00 offset of the expected lines.
  const auto t = sys_days{2026y / May / 1} + 1h + 30min + 125ms;
  // Level names are right-aligned to five characters, so INFO and WARN get an extra space and the
  // targets line up. Critical has no name of its own and prints as ERROR.
  const Case cases[] = {
      {spdlog::level::info, "tidaro_lib", "2026-05-01T09:30:00.125+08:00  INFO tidaro_lib: hello\n"},
      {spdlog::level::warn, "tidaro_lib::gateway", "2026-05-01T09:30:00.125+08:00  WARN tidaro_lib::gateway: hello\n"},
      {spdlog::level::err, "host", "2026-05-01T09:30:00.125+08:00 ERROR host: hello\n"},
      {spdlog::level::critical, "host", "2026-05-01T09:30:00.125+08:00 ERROR host: hello\n"},
      {spdlog::level::debug, "host", "2026-05-01T09:30:00.125+08:00 DEBUG host: hello\n"},
      {spdlog::level::trace, "host", "2026-05-01T09:30:00.125+08:00 TRACE host: hello\n"},
  };
  auto formatter = shell::make_line_formatter(false);
  for (const auto& c : cases) {
    spdlog::memory_buf_t out;
    formatter->format(message(t, c.target, c.level, "hello"), out);
    EXPECT_EQ(fmt::to_string(out), c.expected);
  }
}

TEST(LogOutput, ColourLineKeepsTheLayoutAroundTheSequences) {
  spdlog::memory_buf_t out;
  shell::make_line_formatter(true)->format(
      message(sys_days{2026y / May / 1}, "tidaro_lib", spdlog::level::info, "hello"), out);
  // The padding space of INFO lies inside the green sequence, and the colon inside the dim one.
  EXPECT_EQ(fmt::to_string(out),
            "\x1b[2m2026-05-01T08:00:00.000+08:00\x1b[0m \x1b[32m INFO\x1b[0m \x1b[2mtidaro_lib:\x1b[0m hello\n");
}

// Colour only on a terminal, where NO_COLOR set to a non-empty value turns it off.
TEST(LogOutput, ColourOnlyOnATerminalUnlessNoColorSaysNo) {
  struct Case {
    const char* no_color;  // null: not set
    bool terminal;
    bool coloured;
  };
  // The value is not read as a boolean: "false" turns colour off just as "1" does, while "" counts
  // as not set.
  for (const auto& c : {Case{nullptr, true, true}, Case{"", true, true}, Case{"1", true, false},
                        Case{"false", true, false}, Case{nullptr, false, false}, Case{"", false, false}}) {
    EXPECT_EQ(shell::colour_enabled(c.no_color, c.terminal), c.coloured)
        << (c.no_color ? c.no_color : "(unset)") << " terminal " << c.terminal;
  }
}

}  // namespace
