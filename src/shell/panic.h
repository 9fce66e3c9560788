#pragma once
// The panic hook: whatever ends a thread abnormally is reported as
//   "PANIC: <description> Backtrace: <backtrace>"
// on standard error, and appended as one entry "[<local time>] <that text>" to panic.log in the
// log directory (opened, appended to and closed for each panic; created 0666 before the umask).
//
// Covered: fatal signals (SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL: reported with what can be
// written safely, then re-raised), std::terminate, exceptions escaping a runtime task (reported;
// the process goes on) and exceptions escaping a thread started with reporting_thread (reported;
// the thread ends, the process goes on).
#include <ctime>
#include <exception>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <thread>

namespace shell {

void install_panic_hook(const std::filesystem::path& log_dir);

// Reports one panic with a backtrace of the calling thread.
void report_panic(std::string_view description);

// "uncaught exception of type std::runtime_error in <where>: <what()>".
std::string describe_exception(std::exception_ptr e, std::string_view where);

// Reports an exception that escaped `where` (a runtime task, a thread body).
void report_exception(std::exception_ptr e, std::string_view where);

// Runs `body` on a new thread; an exception escaping it is reported instead of ending the process.
std::thread reporting_thread(std::function<void()> body);

// One panic.log entry, line end included: "[%Y-%m-%d %H:%M:%S] <text>\n" in local time.
std::string panic_entry(std::string_view text, std::time_t when);

}  // namespace shell
