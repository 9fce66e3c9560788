#pragma once
// The daily log file: "<prefix>.YYYY-MM-DD" named after the UTC date of each line, a new file
// when that date changes (08:00 in the UTC+8 timestamps); old files are kept. Each line is
// flushed as it is written, so the file is current while the process runs.
#include <spdlog/details/file_helper.h>
#include <spdlog/sinks/base_sink.h>

#include <chrono>
#include <filesystem>
#include <mutex>
#include <string>
#include <string_view>

namespace shell {

// "tidaro.log" at 2026-05-01T23:59Z -> "tidaro.log.2026-05-01".
std::string daily_file_name(std::string_view prefix, std::chrono::system_clock::time_point t);

class UtcDailyFileSink final : public spdlog::sinks::base_sink<std::mutex> {
 public:
  // Opens (appending) today's file at once; throws spdlog::spdlog_ex when it cannot.
  UtcDailyFileSink(std::filesystem::path dir, std::string prefix);

  std::filesystem::path current_file();

 protected:
  void sink_it_(const spdlog::details::log_msg& msg) override;
  void flush_() override;

 private:
  void open_for(std::chrono::system_clock::time_point t);

  std::filesystem::path dir_;
  std::string prefix_;
  std::chrono::sys_days day_{};
  spdlog::details::file_helper file_;
};

}  // namespace shell
