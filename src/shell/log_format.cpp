/*
 * Builds the formatter for log lines: an spdlog pattern plus two custom flags, the timestamp from
 * BeijingTime and the level from LevelLabel. Colour is decided once per formatter and changes both
 * the pattern and the label.
 */
#include "shell/log_format.h"

#include <spdlog/pattern_formatter.h>

#include "shell/log_time.h"

namespace shell {
namespace {

constexpr std::string_view kReset = "\x1b[0m";

std::string_view level_colour(spdlog::level::level_enum level) {
  switch (level) {
    case spdlog::level::trace: return "\x1b[35m";
    case spdlog::level::debug: return "\x1b[34m";
    case spdlog::level::info: return "\x1b[32m";
    case spdlog::level::warn: return "\x1b[33m";
    // err and critical share red, matching their single ERROR label.
    default: return "\x1b[31m";
  }
}

// The level, right-aligned to five columns, optionally coloured.
class LevelLabel final : public spdlog::custom_flag_formatter {
 public:
  explicit LevelLabel(bool colour) : colour_(colour) {}

  void format(const spdlog::details::log_msg& msg, const std::tm&, spdlog::memory_buf_t& dest) override {
    const auto label = level_label(msg.level);
    if (colour_) append(level_colour(msg.level), dest);
    // The width is counted from the label alone, so escape bytes do not upset the columns: INFO
    // gets one space, ERROR none.
    for (auto pad = label.size(); pad < 5; ++pad) dest.push_back(' ');
    append(label, dest);
    if (colour_) append(kReset, dest);
  }

  std::unique_ptr<spdlog::custom_flag_formatter> clone() const override {
    // The copy must keep the colour choice, since spdlog clones a formatter along with its flags.
    return std::make_unique<LevelLabel>(colour_);
  }

 private:
  static void append(std::string_view s, spdlog::memory_buf_t& dest) { dest.append(s.data(), s.data() + s.size()); }
  bool colour_;
};

}  // namespace

bool colour_enabled(const char* no_color, bool terminal) {
  return terminal && (no_color == nullptr || *no_color == '\0');
}

std::string_view level_label(spdlog::level::level_enum level) {
  switch (level) {
    case spdlog::level::trace: return "TRACE";
    case spdlog::level::debug: return "DEBUG";
    case spdlog::level::info: return "INFO";
    case spdlog::level::warn: return "WARN";
    default: return "ERROR";
  }
}

std::unique_ptr<spdlog::formatter> make_line_formatter(bool colour) {
  // '*' is the UTC+8 timestamp, '~' the level label; %n is the logger name, i.e. the target.
  auto f = std::make_unique<spdlog::pattern_formatter>();
  // Flags must be added before set_pattern, which compiles the pattern and looks them up at that
  // moment.
  f->add_flag<BeijingTime>('*').add_flag<LevelLabel>('~', colour);
  f->set_pattern(colour ? "\x1b[2m%*\x1b[0m %~ \x1b[2m%n:\x1b[0m %v" : "%* %~ %n: %v");
  return f;
}

}  // namespace shell
