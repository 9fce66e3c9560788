#pragma once
// Logging of the framework itself: target "host". The application may register a logger of that
// name with its own sinks and level; until it does, lines go to a copy of the default logger.
#include <spdlog/spdlog.h>

#include <memory>

namespace host {

inline std::shared_ptr<spdlog::logger> log() {
  if (auto l = spdlog::get("host")) return l;
  static auto fallback = [] {
    auto l = spdlog::default_logger()->clone("host");
    l->set_level(spdlog::level::info);
    return l;
  }();
  return fallback;
}

}  // namespace host
