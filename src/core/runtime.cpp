/*
 * Runs coroutine tasks on detached threads and hands functions to the GLib main context.
 * Exceptions that escape a task end up in report_uncaught, which calls one process-wide hook. With
 * no hook set they are dropped.
 */
#include "core/runtime.h"

#include <glib.h>

#include <algorithm>
#include <mutex>

namespace core {
namespace {
std::mutex hook_mutex;
std::function<void(std::exception_ptr)> uncaught_hook;
}  // namespace

Runtime& Runtime::get() {
  static Runtime* instance = new Runtime();  // never destroyed: tasks may run until exit
  return *instance;
}

Runtime::Runtime()
    : io_(kTaskThreads),
      work_(boost::asio::make_work_guard(io_)),
      blocking_(std::max(4u, std::thread::hardware_concurrency())) {
  for (unsigned i = 0; i < kTaskThreads; ++i) {
    workers_.emplace_back([this] {
      // An exception leaves run(), so the loop enters it again and the thread survives; work_
      // keeps run() from returning merely because no task is pending.
      for (;;) {
        try {
          io_.run();
          return;
        } catch (...) {
          report_uncaught(std::current_exception());
        }
      }
    });
    workers_.back().detach();
  }
}

void Runtime::spawn(std::function<Task<void>()> task) {
  boost::asio::co_spawn(io_, std::move(task), [](std::exception_ptr e) {
    if (e) report_uncaught(e);
  });
}

void Runtime::set_uncaught_task_hook(std::function<void(std::exception_ptr)> hook) {
  std::lock_guard lock(hook_mutex);
  uncaught_hook = std::move(hook);
}

void Runtime::report_uncaught(std::exception_ptr e) {
  std::function<void(std::exception_ptr)> hook;
  {
    // Only the copy is made under the lock, so a hook may call set_uncaught_task_hook without
    // deadlock.
    std::lock_guard lock(hook_mutex);
    hook = uncaught_hook;
  }
  if (hook) hook(e);
}

void on_main(std::function<void()> fn) {
  // On the heap because fn may run after on_main has returned; the destroy callback frees it.
  auto* boxed = new std::function<void()>(std::move(fn));
  g_main_context_invoke_full(
      nullptr, G_PRIORITY_DEFAULT,
      [](gpointer data) -> gboolean {
        (*static_cast<std::function<void()>*>(data))();
        return G_SOURCE_REMOVE;
      },
      boxed, [](gpointer data) { delete static_cast<std::function<void()>*>(data); });
}

}  // namespace core
