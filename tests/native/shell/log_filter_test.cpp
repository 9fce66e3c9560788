#include <gtest/gtest.h>

#include "shell/log_filter.h"

namespace {

using spdlog::level::level_enum;
namespace lvl = spdlog::level;

TEST(LogFilter, EnvironmentOnlyAddsOtherTargets) {
  struct Case {
    const char* env;  // null: not set
    const char* target;
    level_enum expected;
  };
  const Case cases[] = {
      // Defaults: WARN everywhere, INFO for our own code and everything under it.
      {nullptr, "host", lvl::warn},
      {nullptr, "tidaro_lib", lvl::info},
      {nullptr, "tidaro_lib::gateway", lvl::info},
      {"", "host", lvl::warn},
      // A bare level is replaced by the fixed default.
      {"debug", "host", lvl::warn},
      {"debug", "tidaro_lib", lvl::info},
      // Another target can be added.
      {"host=debug", "host", lvl::debug},
      {"host=debug", "tidaro_lib", lvl::info},
      {"other_target=debug", "other_target::inner", lvl::debug},
      {"other_target=debug", "other_target_2", lvl::warn},
      // Our own target cannot be changed, but something below it can.
      {"tidaro_lib=trace", "tidaro_lib", lvl::info},
      {"tidaro_lib=trace", "tidaro_lib::gateway", lvl::info},
      {"tidaro_lib::gateway=debug", "tidaro_lib::gateway", lvl::debug},
      {"tidaro_lib::gateway=debug", "tidaro_lib", lvl::info},
      {"host=off", "host", lvl::off},
      // Level names in any case, blanks and empty items.
      {" host = Trace ,, ", "host", lvl::trace},
      // Garbage is ignored, the readable rest is kept.
      {"host=loud,other=debug", "host", lvl::warn},
      {"host=loud,other=debug", "other", lvl::debug},
      {"=debug", "host", lvl::warn},
      {"%%%", "host", lvl::warn},
      {"a b=debug", "a b", lvl::warn},
  };
  for (const auto& c : cases) {
    const auto filter = shell::build_log_filter(c.env ? std::optional<std::string_view>(c.env) : std::nullopt);
    EXPECT_EQ(filter.level_for(c.target), c.expected) << "env=" << (c.env ? c.env : "(unset)") << " target=" << c.target;
  }
}

TEST(LogFilter, ReportsWhatItCannotRead) {
  struct Case {
    const char* env;
    bool rejected;
  };
  for (const auto& c : {Case{"debug", false}, Case{"host=debug,,", false}, Case{"loud", true}, Case{"host=", true},
                        Case{"=info", true}, Case{"host=info=debug", true}}) {
    EXPECT_EQ(!shell::build_log_filter(c.env).rejected.empty(), c.rejected) << c.env;
  }
}

TEST(LogFilter, TargetsMatchAtPathBoundaries) {
  struct Case {
    const char* directive;
    const char* target;
    bool covers;
  };
  for (const auto& c : {Case{"", "anything", true}, Case{"tidaro_lib", "tidaro_lib", true},
                        Case{"tidaro_lib", "tidaro_lib::gateway", true}, Case{"tidaro", "tidaro_lib", false},
                        Case{"tidaro_lib::gateway", "tidaro_lib", false}, Case{"tidaro_lib", "tidaro_lib:x", false}}) {
    EXPECT_EQ(shell::target_covers(c.directive, c.target), c.covers) << c.directive << " / " << c.target;
  }
}

}  // namespace
