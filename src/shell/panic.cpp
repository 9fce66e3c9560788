/*
 * Turns abnormal ends of threads into a report on standard error and in panic.log, along two
 * separate paths. The terminate handler, runtime tasks and reporting threads go through
 * report_panic, which may allocate and lock. Fatal signals go through on_fatal_signal, which keeps
 * to raw writes and fixed buffers. install_panic_hook fills the path and the UTC offset before it
 * installs the handlers, because the signal handler reads both without a lock.
 */
#include "shell/panic.h"

#include <execinfo.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <boost/core/demangle.hpp>
#include <boost/stacktrace.hpp>
#include <fmt/format.h>

#include <array>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <typeinfo>
#include <cxxabi.h>

#include "core/runtime.h"

namespace shell {
namespace {

// Guards panic_log_path between threads. The signal handler must not take it, since the
// interrupted thread could be holding it; it reads signal_panic_log instead.
std::mutex dir_mutex;
std::filesystem::path panic_log_path;  // empty until the hook is installed

// What the signal handler may use: fixed buffers filled at installation.
char signal_panic_log[4096];
long signal_utc_offset = 0;                 // seconds east of UTC at installation
std::atomic<bool> abort_already_reported{false};
constexpr std::array<int, 5> kFatalSignals{SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL};

void append_file(const std::filesystem::path& path, std::string_view data) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) return;
  // A short write continues with the remaining bytes; an error drops the rest without a report.
  while (!data.empty()) {
    const ssize_t n = ::write(fd, data.data(), data.size());
    if (n <= 0) break;
    data.remove_prefix(static_cast<std::size_t>(n));
  }
  ::close(fd);
}

std::string backtrace_text() {
  // Trailing newlines are removed below because report_panic and panic_entry each add a line end
  // of their own.
  auto text = boost::stacktrace::to_string(boost::stacktrace::stacktrace());
  while (!text.empty() && text.back() == '\n') text.pop_back();
  return text;
}

// --- async-signal-safe helpers -------------------------------------------------------------------

void raw_write(int fd, const char* s, std::size_t n) {
  while (n > 0) {
    const ssize_t w = ::write(fd, s, n);
    if (w <= 0) return;
    s += w;
    n -= static_cast<std::size_t>(w);
  }
}

void raw_write(int fd, const char* s) { raw_write(fd, s, std::strlen(s)); }

// Writes `value` as `width` digits (zero-padded) into `out`.
char* put_digits(char* out, long long value, int width) {
  // Fills from the right, so 7 with width 2 becomes "07". No terminator is written, and digits
  // beyond the width are lost.
  for (int i = width - 1; i >= 0; --i) {
    out[i] = static_cast<char>('0' + value % 10);
    value /= 10;
  }
  return out + width;
}

// "YYYY-MM-DD HH:MM:SS" of the current local time (offset taken at installation), into `out`.
void signal_local_time(char (&out)[20]) {
  timespec ts{};
  ::clock_gettime(CLOCK_REALTIME, &ts);
  // localtime_r is not async-signal-safe, so the stored offset is added and the result treated as
  // UTC: with 28800, 20:00 UTC becomes 04:00 of the next day.
  const long long t = static_cast<long long>(ts.tv_sec) + signal_utc_offset;
  long long days = t / 86400;
  long long secs = t % 86400;
  // Division truncates towards zero: -1 gives day 0 and second -1, which becomes day -1 and second
  // 86399.
  if (secs < 0) secs += 86400, days -= 1;
  // Civil date from days since 1970-01-01 (proleptic Gregorian).
  days += 719468;
  // Years are counted from March, which puts the leap day last. Day 0 has become 719468: era 4,
  // doe 135080, yoe 369, doy 306, mp 10. That yields day 1, month 1 and, with one added for
  // January and February, year 369 + 1600 + 1 = 1970.
  const long long era = (days >= 0 ? days : days - 146096) / 146097;
  const long long doe = days - era * 146097;
  const long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const long long mp = (5 * doy + 2) / 153;
  const long long d = doy - (153 * mp + 2) / 5 + 1;
  const long long m = mp < 10 ? mp + 3 : mp - 9;
  const long long y = yoe + era * 400 + (m <= 2);
  char* p = put_digits(out, y, 4);
  *p++ = '-';
  p = put_digits(p, m, 2);
  *p++ = '-';
  p = put_digits(p, d, 2);
  *p++ = ' ';
  p = put_digits(p, secs / 3600, 2);
  *p++ = ':';
  p = put_digits(p, secs / 60 % 60, 2);
  *p++ = ':';
  p = put_digits(p, secs % 60, 2);
  *p = '\0';
}

const char* signal_name(int sig) {
  switch (sig) {
    case SIGSEGV: return "SIGSEGV";
    case SIGABRT: return "SIGABRT";
    case SIGBUS: return "SIGBUS";
    case SIGFPE: return "SIGFPE";
    case SIGILL: return "SIGILL";
    default: return "signal";
  }
}

// The signal stays blocked while its handler runs, so the raised one takes effect once the handler
// returns. The default action then ends the process, and its parent sees the original signal as
// the cause.
void reraise(int sig) {
  ::signal(sig, SIG_DFL);
  ::raise(sig);
}

void on_fatal_signal(int sig, siginfo_t*, void*) {
  // std::terminate has reported already and aborts on purpose.
  if (sig == SIGABRT && abort_already_reported.load()) return reraise(sig);
  void* frames[64];
  const int n = ::backtrace(frames, 64);
  // The longest name has 7 characters, so the finished text takes 41 of the 96 bytes, terminator
  // included.
  char head[96] = "PANIC: fatal signal ";
  std::strcat(head, signal_name(sig));
  std::strcat(head, " Backtrace: \n");
  raw_write(STDERR_FILENO, head);
  ::backtrace_symbols_fd(frames, n, STDERR_FILENO);
  if (signal_panic_log[0] != '\0') {
    const int fd = ::open(signal_panic_log, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    if (fd >= 0) {
      char when[20];
      signal_local_time(when);
      raw_write(fd, "[");
      raw_write(fd, when);
      raw_write(fd, "] ");
      raw_write(fd, head);
      ::backtrace_symbols_fd(frames, n, fd);
      ::close(fd);
    }
  }
  reraise(sig);
}

[[noreturn]] void on_terminate() {
  auto e = std::current_exception();
  report_panic(e ? "terminate called after " + describe_exception(e, "a thread without a handler")
                 : std::string("terminate called without an active exception"));
  // Must be set before the abort: the SIGABRT handler then only re-raises instead of reporting the
  // same end twice.
  abort_already_reported.store(true);
  std::abort();
}

void install_signal_handlers() {
  // A stack of its own for the handler, so that a stack overflow can still be reported.
  static std::array<char, 64 * 1024> alt_stack;
  stack_t ss{};
  // The buffer is static because the kernel keeps using this memory after the function has
  // returned.
  ss.ss_sp = alt_stack.data();
  ss.ss_size = alt_stack.size();
  ::sigaltstack(&ss, nullptr);

  void* warm[1];
  ::backtrace(warm, 1);  // loads the unwinder now rather than inside a handler

  struct sigaction sa{};
  sa.sa_sigaction = on_fatal_signal;
  // SA_ONSTACK selects the separate stack. SA_RESETHAND restores the default action on entry, so a
  // second fault of the same kind inside the handler ends the process instead of entering it
  // again.
  sa.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_RESETHAND;
  sigemptyset(&sa.sa_mask);
  for (int sig : kFatalSignals) ::sigaction(sig, &sa, nullptr);
}

}  // namespace

std::string panic_entry(std::string_view text, std::time_t when) {
  std::tm local{};
  ::localtime_r(&when, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &local);
  return fmt::format("[{}] {}\n", stamp, text);
}

std::string describe_exception(std::exception_ptr e, std::string_view where) {
  if (!e) return fmt::format("no exception in {}", where);
  try {
    // Rethrowing is how the type behind an exception_ptr becomes visible; typeid on the caught
    // reference then names the derived class, not std::exception.
    std::rethrow_exception(e);
  } catch (const std::exception& ex) {
    return fmt::format("uncaught exception of type {} in {}: {}", boost::core::demangle(typeid(ex).name()), where,
                       ex.what());
  } catch (...) {
    // Names types outside std::exception, such as int for a thrown 42. The call gives a type only
    // while an exception is being handled, so it has to stay inside the catch.
    const std::type_info* type = abi::__cxa_current_exception_type();
    return fmt::format("uncaught exception of type {} in {}", type ? boost::core::demangle(type->name()) : "unknown",
                       where);
  }
}

void report_panic(std::string_view description) {
  const std::string text = fmt::format("PANIC: {} Backtrace: {}", description, backtrace_text());
  // Standard error comes first, so the report is out even when no log path is set or the file
  // cannot be opened.
  std::fwrite(text.data(), 1, text.size(), stderr);
  std::fputc('\n', stderr);
  std::fflush(stderr);

  std::filesystem::path log;
  {
    std::lock_guard lock(dir_mutex);
    // Working on a copy keeps the file writing outside the lock.
    log = panic_log_path;
  }
  if (!log.empty()) append_file(log, panic_entry(text, std::time(nullptr)));
}

void report_exception(std::exception_ptr e, std::string_view where) { report_panic(describe_exception(e, where)); }

std::thread reporting_thread(std::function<void()> body) {
  return std::thread([body = std::move(body)] {
    // An exception leaving a std::thread function calls std::terminate; this catch is what lets
    // the process go on.
    try {
      body();
    } catch (...) {
      report_exception(std::current_exception(), "a thread");
    }
  });
}

void install_panic_hook(const std::filesystem::path& log_dir) {
  const auto path = log_dir / "panic.log";
  {
    std::lock_guard lock(dir_mutex);
    panic_log_path = path;
  }
  const std::string native = path.string();
  // A path of up to 4095 bytes fits with its terminator. A longer one leaves the buffer empty, and
  // the signal handler then writes to standard error alone, while report_panic still uses the full
  // path.
  if (native.size() < sizeof signal_panic_log) {
    std::memcpy(signal_panic_log, native.c_str(), native.size() + 1);
  } else {
    signal_panic_log[0] = '\0';
  }
  std::time_t now = std::time(nullptr);
  std::tm local{};
  ::localtime_r(&now, &local);
  signal_utc_offset = local.tm_gmtoff;

  std::set_terminate(on_terminate);
  install_signal_handlers();
  core::Runtime::set_uncaught_task_hook([](std::exception_ptr e) { report_exception(e, "a runtime task"); });
}

}  // namespace shell
