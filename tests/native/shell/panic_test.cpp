/*
 * Follows a failure from the place it escapes to its two records, the text on standard error and
 * an entry in panic.log. The fixture installs the panic hook on a fresh directory, a test then
 * raises a failure in a thread, a runtime task or a signal, and entries() splits the file so that
 * entries can be counted as well as read. Failures that kill the process happen in a death test
 * child, which writes to the directory the parent reads afterwards.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <future>
#include <regex>
#include <stdexcept>

#include "core/runtime.h"
#include "shell/panic.h"
#include "test_env.h"

namespace {

// Entries of panic.log: each begins with "[YYYY-MM-DD HH:MM:SS] PANIC: " at the start of a line.
std::vector<std::string> entries(const std::filesystem::path& log_dir) {
  const auto text = shell_test::read_file(log_dir / "panic.log");
  static const std::regex head(R"((^|\n)\[\d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2}\] PANIC: )");
  std::vector<std::string> out;
  for (std::sregex_iterator it(text.begin(), text.end(), head), end; it != end; ++it) {
    // Group 1 is empty for an entry at the very start of the text and a newline otherwise;
    // skipping that newline puts start on the bracket.
    const auto start = it->position() + (it->str(1).empty() ? 0 : 1);
    // An entry runs up to the next line that begins with a bracket, so its backtrace lines stay
    // with it as long as none of them begins with one. The last entry keeps its closing newline,
    // earlier ones lose theirs.
    const auto next = text.find("\n[", start + 1);
    out.push_back(text.substr(start, next == std::string::npos ? std::string::npos : next - start));
  }
  return out;
}

// The death tests crash their child on purpose; a limit of zero keeps it from leaving a core file
// behind.
void no_core_dumps() {
  rlimit none{0, 0};
  ::setrlimit(RLIMIT_CORE, &none);
}

class PanicTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The name of a parameterised test contains a slash, as in
    // IsReportedThenKillsAsBefore/SIGSEGV, and so gives a nested directory.
    log_dir = shell_test::fresh_dir(::testing::UnitTest::GetInstance()->current_test_info()->name());
    shell::install_panic_hook(log_dir);
  }
  std::filesystem::path log_dir;
};

TEST(PanicEntry, LocalTimeInBracketsThenTheText) {
  ::setenv("TZ", "XYZ-05:30", 1);
  ::tzset();
  // XYZ-05:30 lies five and a half hours ahead of UTC, so second 0 reads 05:30:00.
  EXPECT_EQ(shell::panic_entry("PANIC: x Backtrace: y", 0), "[1970-01-01 05:30:00] PANIC: x Backtrace: y\n");
  ::unsetenv("TZ");
  ::tzset();
}

TEST(PanicDescription, NamesTypePlaceAndMessage) {
  EXPECT_EQ(shell::describe_exception(std::make_exception_ptr(std::runtime_error("boom")), "a runtime task"),
            "uncaught exception of type std::runtime_error in a runtime task: boom");
  // An int carries no message, so the text stops after the place, without a colon.
  EXPECT_EQ(shell::describe_exception(std::make_exception_ptr(42), "a thread"),
            "uncaught exception of type int in a thread");
}

TEST_F(PanicTest, ExceptionEscapingAThreadBodyIsOneEntryAndTheProcessGoesOn) {
  ::testing::internal::CaptureStderr();
  // Had the exception left the thread function, std::terminate would have ended the whole test
  // program before join returned.
  shell::reporting_thread([] { throw std::runtime_error("thread body broke"); }).join();
  const auto err = ::testing::internal::GetCapturedStderr();

  EXPECT_NE(err.find("PANIC: uncaught exception of type std::runtime_error in a thread: thread body broke Backtrace: "),
            std::string::npos);
  const auto found = entries(log_dir);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_NE(found[0].find("] PANIC: uncaught exception of type std::runtime_error in a thread: thread body broke "
                          "Backtrace: "),
            std::string::npos);
  struct stat st {};
  ASSERT_EQ(::stat((log_dir / "panic.log").c_str(), &st), 0);
  EXPECT_TRUE(S_ISREG(st.st_mode));
}

TEST_F(PanicTest, ExceptionEscapingARuntimeTaskIsReportedThroughTheRuntime) {
  // The hook the panic hook installed, reached the way the runtime reaches it: from a thread of its own.
  std::thread([] { core::Runtime::report_uncaught(std::make_exception_ptr(std::logic_error("task broke"))); }).join();
  const auto found = entries(log_dir);
  ASSERT_EQ(found.size(), 1u);
  // report_uncaught is given the exception alone; the words "in a runtime task" come from the
  // installed hook.
  EXPECT_NE(found[0].find("PANIC: uncaught exception of type std::logic_error in a runtime task: task broke"),
            std::string::npos);
}

TEST_F(PanicTest, SpawnedTaskThatThrowsEndsOnlyItself) {
  std::promise<void> reported;
  // Takes the place of the installed hook so that the test can wait for it. The report comes
  // before set_value, so the entry is in the file once get() returns.
  core::Runtime::set_uncaught_task_hook([&](std::exception_ptr e) {
    shell::report_exception(e, "a runtime task");
    reported.set_value();
  });
  core::Runtime::get().spawn([]() -> core::Task<void> {
    throw std::runtime_error("spawned task broke");
    // Never reached, but it makes the lambda a coroutine; without it the exception would come
    // straight out of the call and not out of the task.
    co_return;
  });
  reported.get_future().get();
  // The hook refers to the local promise, so it has to be removed before this function returns.
  core::Runtime::set_uncaught_task_hook(nullptr);

  const auto found = entries(log_dir);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_NE(found[0].find("in a runtime task: spawned task broke"), std::string::npos);
  // The runtime still runs tasks.
  std::promise<int> answer;
  core::Runtime::get().spawn([&]() -> core::Task<void> {
    answer.set_value(7);
    co_return;
  });
  EXPECT_EQ(answer.get_future().get(), 7);
}

TEST_F(PanicTest, EveryPanicAppendsItsOwnEntry) {
  shell::report_panic("first");
  shell::report_panic("second");
  const auto found = entries(log_dir);
  ASSERT_EQ(found.size(), 2u);
  EXPECT_NE(found[0].find("PANIC: first Backtrace: "), std::string::npos);
  EXPECT_NE(found[1].find("PANIC: second Backtrace: "), std::string::npos);
}

TEST_F(PanicTest, UnwritableLogDirectoryStillReportsOnStandardError) {
  shell::install_panic_hook(log_dir / "missing" / "deeper");
  ::testing::internal::CaptureStderr();
  shell::report_panic("nowhere to write");
  EXPECT_NE(::testing::internal::GetCapturedStderr().find("PANIC: nowhere to write Backtrace: "), std::string::npos);
  // Reporting must not create the missing directories as a side effect.
  EXPECT_FALSE(std::filesystem::exists(log_dir / "missing"));
}

// GoogleTest runs suites whose names end in DeathTest before the others, so the suffix is more
// than a label.
class PanicDeathTest : public PanicTest {};

struct FatalSignal {
  int sig;
  const char* name;
};

// Adds only the parameter interface, since PanicTest already derives from ::testing::Test and
// TestWithParam would bring in that base a second time.
class FatalSignalDeathTest : public PanicTest, public ::testing::WithParamInterface<FatalSignal> {};

TEST_P(FatalSignalDeathTest, IsReportedThenKillsAsBefore) {
  const auto& c = GetParam();
  // Reporting must not swallow the signal: the child still has to die of it, as its wait status
  // shows. The text is matched against the child's standard error.
  EXPECT_EXIT(
      {
        no_core_dumps();
        std::raise(c.sig);
      },
      ::testing::KilledBySignal(c.sig), std::string("PANIC: fatal signal ") + c.name + " Backtrace: ");
  const auto found = entries(log_dir);
  ASSERT_EQ(found.size(), 1u);
  // For a signal the entry holds no frames: the newline follows "Backtrace: " directly.
  EXPECT_NE(found[0].find(std::string("PANIC: fatal signal ") + c.name + " Backtrace: \n"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Signals, FatalSignalDeathTest,
                         ::testing::Values(FatalSignal{SIGSEGV, "SIGSEGV"}, FatalSignal{SIGBUS, "SIGBUS"},
                                           FatalSignal{SIGFPE, "SIGFPE"}, FatalSignal{SIGILL, "SIGILL"},
                                           FatalSignal{SIGABRT, "SIGABRT"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PanicDeathTest, TerminateIsReportedOnceThenAborts) {
  // A plain std::thread, unlike reporting_thread, lets the exception through to std::terminate.
  EXPECT_EXIT(
      {
        no_core_dumps();
        std::thread([] { throw std::runtime_error("nobody caught this"); }).join();
      },
      ::testing::KilledBySignal(SIGABRT), "PANIC: terminate called after uncaught exception of type std::runtime_error");
  const auto found = entries(log_dir);
  // The abort that follows terminate raises SIGABRT, which is itself a reported signal; a single
  // entry shows that the same failure isn't written twice.
  ASSERT_EQ(found.size(), 1u);
  EXPECT_NE(found[0].find("nobody caught this Backtrace: "), std::string::npos);
}

}  // namespace
