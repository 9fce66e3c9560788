#pragma once
// Which lines pass: a list of directives "target=level" or a bare "level" (every target).
// Directives from the TIDARO_LOG environment variable come first; then the fixed default WARN
// and "tidaro_lib=info" are added and take the place of any environment directive for the same
// target, so the environment can only add directives for other targets. A target covers itself
// and everything below it at "::" boundaries; the longest matching target decides.
#include <spdlog/common.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace shell {

inline constexpr const char* kLogFilterEnv = "TIDARO_LOG";

struct LogDirective {
  std::string target;  // empty: every target
  spdlog::level::level_enum level;
  bool operator==(const LogDirective&) const = default;
};

struct LogFilter {
  std::vector<LogDirective> directives;
  std::vector<std::string> rejected;  // environment directives that could not be read, with why

  spdlog::level::level_enum level_for(std::string_view target) const;
};

// "error", "warn", "info", "debug", "trace" or "off", any case.
std::optional<spdlog::level::level_enum> parse_level(std::string_view text);

// Whether `directive_target` covers `target` (equal, or a prefix ending at a "::" boundary).
bool target_covers(std::string_view directive_target, std::string_view target);

// The filter for an environment value (null or empty: none given).
LogFilter build_log_filter(std::optional<std::string_view> env_value);

}  // namespace shell
