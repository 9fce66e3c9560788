#pragma once
// Log timestamps in UTC+8 with a fixed offset text, whatever the machine's time zone:
// "2026-05-01T09:30:00.125+08:00".
#include <spdlog/pattern_formatter.h>

#include <chrono>
#include <memory>

namespace shell {

// Writes `t` shifted by eight hours as "%Y-%m-%dT%H:%M:%S%.3f+08:00".
void format_beijing(std::chrono::system_clock::time_point t, spdlog::memory_buf_t& dest);

// Writes the current time the same way.
void format_time(spdlog::memory_buf_t& dest);

// The timestamp of both log outputs: a custom pattern flag that writes the line's own time.
class BeijingTime final : public spdlog::custom_flag_formatter {
 public:
  void format(const spdlog::details::log_msg& msg, const std::tm&, spdlog::memory_buf_t& dest) override;
  std::unique_ptr<spdlog::custom_flag_formatter> clone() const override;
};

}  // namespace shell
