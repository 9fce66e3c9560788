#pragma once
// Logging for everything behind the commands: target "tidaro_lib::gateway". The shell registers
// that logger with its sinks and level at start-up; before that (and in unit tests) lines go to
// a stand-in logger on standard error.
#include <spdlog/spdlog.h>

#include <memory>

namespace gateway {

inline std::shared_ptr<spdlog::logger> log() {
  if (auto l = spdlog::get("tidaro_lib::gateway")) return l;
  static auto fallback = [] {
    auto l = spdlog::default_logger()->clone("tidaro_lib::gateway");
    l->set_level(spdlog::level::info);
    return l;
  }();
  return fallback;
}

}  // namespace gateway
