/*
 * Writes formatted log lines to one file per UTC day. The constructor opens today's file; after
 * that each line's own timestamp picks the file, and open_for moves day_ and file_ together.
 */
#include "shell/daily_file_sink.h"

#include <fmt/format.h>
#include <unistd.h>

#include "shell/log_paths.h"

namespace shell {

std::string daily_file_name(std::string_view prefix, std::chrono::system_clock::time_point t) {
  const std::chrono::year_month_day date{std::chrono::floor<std::chrono::days>(t)};
  return fmt::format("{}.{:04}-{:02}-{:02}", prefix, static_cast<int>(date.year()),
                     static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()));
}

UtcDailyFileSink::UtcDailyFileSink(std::filesystem::path dir, std::string prefix)
    : dir_(std::move(dir)), prefix_(std::move(prefix)) {
  open_for(std::chrono::system_clock::now());
}

std::filesystem::path UtcDailyFileSink::current_file() {
  // base_sink already holds mutex_ around sink_it_ and flush_; this public method is called from
  // outside, so it locks for itself.
  std::lock_guard lock(mutex_);
  return file_.filename();
}

void UtcDailyFileSink::open_for(std::chrono::system_clock::time_point t) {
  day_ = std::chrono::floor<std::chrono::days>(t);
  const auto path = dir_ / daily_file_name(prefix_, t);
  // Created private first: the writer below would create it with the default mode.
  if (const int fd = open_private_log(path); fd >= 0) ::close(fd);
  // false means no truncation: after a restart on the same day lines are appended.
  file_.open(path.string(), false);
}

void UtcDailyFileSink::sink_it_(const spdlog::details::log_msg& msg) {
  // Compares with !=, so a line stamped 23:59 UTC that arrives after a line from the next day
  // reopens the earlier file.
  if (std::chrono::floor<std::chrono::days>(msg.time) != day_) open_for(msg.time);
  spdlog::memory_buf_t line;
  formatter_->format(msg, line);
  file_.write(line);
  file_.flush();
}

void UtcDailyFileSink::flush_() { file_.flush(); }

}  // namespace shell
