/*
 * Formats a time point as UTC+8 text by arithmetic alone, without a time zone database;
 * BeijingTime plugs this into spdlog patterns.
 */
#include "shell/log_time.h"

#include <fmt/format.h>

#include <iterator>

namespace shell {

void format_beijing(std::chrono::system_clock::time_point t, spdlog::memory_buf_t& dest) {
  using namespace std::chrono;
  // Shifting before the split into day and clock moves the date as well: 16:00 UTC on 1 May
  // becomes 00:00 on 2 May.
  const auto local = floor<milliseconds>(t) + hours(8);
  const auto day = floor<days>(local);
  const year_month_day date{day};
  const hh_mm_ss<milliseconds> clock{local - day};
  fmt::format_to(std::back_inserter(dest), "{:04}-{:02}-{:02}T{:02}:{:02}:{:02}.{:03}+08:00",
                 static_cast<int>(date.year()), static_cast<unsigned>(date.month()),
                 static_cast<unsigned>(date.day()), clock.hours().count(), clock.minutes().count(),
                 clock.seconds().count(), clock.subseconds().count());
}

void format_time(spdlog::memory_buf_t& dest) { format_beijing(std::chrono::system_clock::now(), dest); }

// The std::tm is ignored: it has no milliseconds, and msg.time does not depend on the machine's
// zone.
void BeijingTime::format(const spdlog::details::log_msg& msg, const std::tm&, spdlog::memory_buf_t& dest) {
  format_beijing(msg.time, dest);
}

std::unique_ptr<spdlog::custom_flag_formatter> BeijingTime::clone() const {
  return std::make_unique<BeijingTime>();
}

}  // namespace shell
