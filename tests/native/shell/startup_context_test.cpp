/*
 * Checks that the application context is built on a thread of its own with a large stack, and that
 * the outcome is either the context or an error telling a failed thread from a failed generator.
 * The outcome is complete when run_on_startup_thread returns, so the first test can read the
 * locals its generator filled in. build_context_or_exit turns a failure into the end of the
 * process.
 */
#include <gtest/gtest.h>
#include <pthread.h>

#include <stdexcept>

#include "shell/startup_context.h"

namespace {

TEST(StartupContext, BuiltOnAThreadWithAnEightMebibyteStack) {
  std::size_t stack = 0;
  bool other_thread = false;
  const auto caller = pthread_self();
  auto outcome = shell::run_on_startup_thread([&] {
    // pthread_getattr_np, a GNU extension, reports the stack the running thread really has, not
    // the size that was asked for. The attributes it fills in must be destroyed afterwards.
    pthread_attr_t attr;
    pthread_getattr_np(pthread_self(), &attr);
    pthread_attr_getstacksize(&attr, &stack);
    pthread_attr_destroy(&attr);
    other_thread = !pthread_equal(caller, pthread_self());
    host::AppContext context;
    context.identity.version = "1.4.2";
    return context;
  });
  ASSERT_TRUE(outcome);
  EXPECT_EQ(outcome->identity.version, "1.4.2");
  EXPECT_GE(stack, shell::kStartupStackSize);
  EXPECT_TRUE(other_thread);
}

TEST(StartupContext, FailureOfTheGeneratorIsReported) {
  struct Case {
    std::function<host::AppContext()> generate;
    std::string message;
  };
  // A null generator comes back as an error with its own message, in the same way as one that
  // throws.
  const Case cases[] = {
      {[]() -> host::AppContext { throw std::runtime_error("no assets"); }, "no assets"},
      {nullptr, "no context generator is linked into this program"},
  };
  for (const auto& c : cases) {
    auto outcome = shell::run_on_startup_thread(c.generate);
    ASSERT_FALSE(outcome);
    EXPECT_FALSE(outcome.error().thread_not_created);
    EXPECT_EQ(outcome.error().message, c.message);
  }
}

TEST(StartupContext, ThreadThatCannotBeCreatedIsReported) {
  // A stack size below the minimum makes the thread attributes unusable.
  auto outcome = shell::run_on_startup_thread([] { return host::AppContext{}; }, 1);
  ASSERT_FALSE(outcome);
  EXPECT_TRUE(outcome.error().thread_not_created);
}

TEST(StartupContextDeathTest, FailedGenerationEndsTheProcessWithStatus101) {
  EXPECT_EXIT(shell::build_context_or_exit([]() -> host::AppContext { throw std::runtime_error("broken"); }),
              ::testing::ExitedWithCode(101), "generated application context failed during creation: broken");
}

}  // namespace
