/*
 * Builds the application context on a thread whose stack size the caller chooses, and brings the
 * result or the error text back. run_on_startup_thread passes a Job to run_job, joins the thread
 * and only then reads the Job. build_context_or_exit turns either kind of failure into a message
 * and exit status 101.
 */
#include "shell/startup_context.h"

#include <pthread.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

namespace shell {
namespace {

// Lives on the stack of run_on_startup_thread; the join there keeps it and the function behind fn
// valid for as long as the thread uses them.
struct Job {
  const std::function<host::AppContext()>* fn;
  std::optional<host::AppContext> result;
  std::string error;
};

void* run_job(void* arg) {
  auto* job = static_cast<Job*>(arg);
  // An exception leaving a thread function would terminate the process, so it is carried back as
  // text.
  try {
    if (!*job->fn) throw std::runtime_error("no context generator is linked into this program");
    job->result = (*job->fn)();
  } catch (const std::exception& e) {
    job->error = e.what();
  } catch (...) {
    job->error = "unknown error";
  }
  return nullptr;
}

}  // namespace

core::Result<host::AppContext, StartupFailure> run_on_startup_thread(const std::function<host::AppContext()>& fn,
                                                                     std::size_t stack_size) {
  Job job{&fn, std::nullopt, {}};
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  int rc = pthread_attr_setstacksize(&attr, stack_size);
  pthread_t thread{};
  if (rc == 0) rc = pthread_create(&thread, &attr, run_job, &job);
  pthread_attr_destroy(&attr);
  // The pthread calls return their error number instead of setting errno, so rc holds the cause,
  // whether the stack size was refused or the creation failed.
  if (rc != 0) return std::unexpected(StartupFailure{true, std::strerror(rc)});
  pthread_join(thread, nullptr);
  // No result after the join means that run_job caught an exception.
  if (!job.result) return std::unexpected(StartupFailure{false, job.error});
  return std::move(*job.result);
}

host::AppContext build_context_or_exit(const std::function<host::AppContext()>& generate) {
  auto outcome = run_on_startup_thread(generate);
  if (outcome) return std::move(*outcome);
  const auto& failure = outcome.error();
  if (failure.thread_not_created) {
    std::fprintf(stderr, "failed to create a thread with an 8 MiB stack to build the application context: %s\n",
                 failure.message.c_str());
    std::exit(101);
  }
  std::fprintf(stderr, "the generated application context failed during creation: %s\n", failure.message.c_str());
  std::exit(101);
}

}  // namespace shell
