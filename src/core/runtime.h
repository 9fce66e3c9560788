#pragma once
// The asynchronous runtime: an Asio io_context served by one task thread for tasks
// (C++20 coroutines), a separate pool for blocking work (child processes, sleeps, file scans),
// and the hop back to the GTK main loop for anything that touches the window or the web view.
#include <utility>  // must precede awaitable.hpp (Boost 1.74 forgets it)
#include <boost/asio/awaitable.hpp>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/thread_pool.hpp>
#include <boost/asio/use_awaitable.hpp>

#include <functional>
#include <memory>
#include <thread>
#include <vector>

namespace core {

template <typename T>
using Task = boost::asio::awaitable<T>;

class Runtime {
 public:
  // Process-wide runtime, started on first use; threads are daemon-like and live until exit.
  static Runtime& get();

  // Tasks only wait (sockets, timers, other tasks) and hand blocking work to the blocking pool,
  // so one thread serves them all: every hand-over between tasks then stays on that thread instead
  // of waking another, which halves a gateway call's round trip and triples pipelined calls.
  static constexpr unsigned kTaskThreads = 1;

  boost::asio::io_context& io() { return io_; }
  boost::asio::thread_pool& blocking_pool() { return blocking_; }

  // Starts a task without waiting for it; an exception escaping it is reported through the
  // uncaught-task hook (the shell logs it as a panic) and never ends the process.
  void spawn(std::function<Task<void>()> task);

  // Hook for exceptions escaping a spawned task (set by the shell at start-up).
  static void set_uncaught_task_hook(std::function<void(std::exception_ptr)> hook);
  static void report_uncaught(std::exception_ptr e);

 private:
  Runtime();
  boost::asio::io_context io_;
  boost::asio::executor_work_guard<boost::asio::io_context::executor_type> work_;
  boost::asio::thread_pool blocking_;
  std::vector<std::thread> workers_;
};

// Runs `fn` on the blocking pool and resumes the awaiting task with its result (or exception).
template <typename Fn>
auto blocking(Fn fn) -> Task<std::invoke_result_t<Fn>> {
  using R = std::invoke_result_t<Fn>;
  // The work is named before the co_await: GCC 12 destroys a capturing lambda that is a temporary
  // inside a co_await expression twice. use_awaitable resumes the caller on its own executor.
  auto work = [fn = std::move(fn)]() mutable -> Task<R> { co_return fn(); };
  co_return co_await boost::asio::co_spawn(Runtime::get().blocking_pool(), std::move(work),
                                           boost::asio::use_awaitable);
}

// Runs `fn` on the GTK main loop (at once when already there) without waiting for it.
void on_main(std::function<void()> fn);

}  // namespace core
