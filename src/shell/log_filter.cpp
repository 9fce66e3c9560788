/*
 * Reads the environment's directive list into a LogFilter and answers which level a target gets.
 * build_log_filter splits the text at commas, parse_directive reads each item, and the two fixed
 * directives are appended last; level_for then picks the directive with the longest covering
 * target.
 */
#include "shell/log_filter.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <utility>

#include "core/result.h"
#include "core/text.h"

namespace shell {
namespace {

bool valid_target(std::string_view t) {
  // The unsigned char parameter matters: isalnum is undefined for negative char values.
  return !t.empty() && std::all_of(t.begin(), t.end(), [](unsigned char c) {
    return std::isalnum(c) || c == '_' || c == ':' || c == '-' || c == '.';
  });
}

// One directive; the failure says why it cannot be read.
core::Result<LogDirective> parse_directive(std::string_view text) {
  // Splits at the first '=': "a=b=info" has the level text "b=info" and is rejected, as is "=info"
  // for its empty target. Spaces around '=' are allowed.
  const auto eq = text.find('=');
  if (eq == std::string_view::npos) {
    if (auto level = parse_level(text)) return LogDirective{"", *level};
    return core::fail("not a level: `" + std::string(text) + "`");
  }
  const auto target = core::trim(text.substr(0, eq));
  const auto level_text = core::trim(text.substr(eq + 1));
  if (!valid_target(target)) return core::fail("invalid target in `" + std::string(text) + "`");
  auto level = parse_level(level_text);
  if (!level) return core::fail("invalid level in `" + std::string(text) + "`");
  return LogDirective{std::string(target), *level};
}

}  // namespace

std::optional<spdlog::level::level_enum> parse_level(std::string_view text) {
  static constexpr std::array<std::pair<std::string_view, spdlog::level::level_enum>, 6> names{{
      {"error", spdlog::level::err},
      {"warn", spdlog::level::warn},
      {"info", spdlog::level::info},
      {"debug", spdlog::level::debug},
      {"trace", spdlog::level::trace},
      {"off", spdlog::level::off},
  }};
  for (const auto& [name, level] : names) {
    // Sizes are compared first because std::equal reads name.size() characters of text.
    if (name.size() == text.size() &&
        std::equal(name.begin(), name.end(), text.begin(),
                   [](char a, char b) { return a == std::tolower(static_cast<unsigned char>(b)); }))
      return level;
  }
  return std::nullopt;
}

bool target_covers(std::string_view directive_target, std::string_view target) {
  if (directive_target.empty()) return true;
  if (!target.starts_with(directive_target)) return false;
  const auto rest = target.substr(directive_target.size());
  // "tidaro_lib" covers "tidaro_lib::tray" but not "tidaro_library", whose rest is "rary".
  return rest.empty() || rest.starts_with("::");
}

spdlog::level::level_enum LogFilter::level_for(std::string_view target) const {
  const LogDirective* best = nullptr;
  for (const auto& d : directives) {
    if (!target_covers(d.target, target)) continue;
    // With >=, the later of two equal targets wins: after "a=info,a=debug", a gets debug.
    if (!best || d.target.size() >= best->target.size()) best = &d;
  }
  // off is reached only by a filter without a covering directive; the result of build_log_filter
  // has one, the empty target.
  return best ? best->level : spdlog::level::off;
}

LogFilter build_log_filter(std::optional<std::string_view> env_value) {
  const std::array<LogDirective, 2> fixed{{{"", spdlog::level::warn}, {"tidaro_lib", spdlog::level::info}}};
  LogFilter filter;
  std::string_view rest = env_value.value_or("");
  while (!rest.empty()) {
    const auto comma = rest.find(',');
    const auto item = core::trim(rest.substr(0, comma));
    rest = comma == std::string_view::npos ? std::string_view{} : rest.substr(comma + 1);
    if (item.empty()) continue;
    auto parsed = parse_directive(item);
    if (!parsed) {
      filter.rejected.push_back(std::move(parsed.error().text));
      continue;
    }
    auto& d = *parsed;
    // For "gateway=debug,info,tidaro_lib=trace" only gateway=debug is kept: the bare info has the
    // empty target, which is fixed too. The result is gateway=debug, warn, tidaro_lib=info.
    const bool fixed_target = std::any_of(fixed.begin(), fixed.end(), [&](const auto& f) { return f.target == d.target; });
    if (!fixed_target) filter.directives.push_back(std::move(d));
  }
  filter.directives.insert(filter.directives.end(), fixed.begin(), fixed.end());
  return filter;
}

}  // namespace shell
