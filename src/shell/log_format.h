#pragma once
// Layout of a log line, the same for standard output and the daily file:
//   <UTC+8 timestamp> <LEVEL> <target>: <message>
// with ANSI colour sequences (dim timestamp and target, coloured level) on a terminal unless
// NO_COLOR says no.
#include <spdlog/formatter.h>

#include <memory>
#include <string_view>

namespace shell {

// Colour only on a terminal, and there unless NO_COLOR is set to a non-empty value (`no_color` is
// its value or null). A file never takes colour sequences.
bool colour_enabled(const char* no_color, bool terminal);

// "ERROR", "WARN", "INFO", "DEBUG" or "TRACE" (critical lines count as errors).
std::string_view level_label(spdlog::level::level_enum level);

std::unique_ptr<spdlog::formatter> make_line_formatter(bool colour);

}  // namespace shell
