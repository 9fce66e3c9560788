#pragma once
// A completion handler kept for later, type-erased and move-only, so that coroutines (or any
// other Asio completion token) can wait on our own channels and locks. complete() posts the
// handler to its associated executor: it never runs inline, under the completer's locks. resume()
// lets a completer that holds no lock run the waiter at once when it is already on the waiter's
// thread, which spares the hand-over through the task queue (and the reactor poll that comes with
// each turn of it) on the gateway call's path.
#include <utility>  // must precede the Asio headers (Boost 1.74 forgets it)
#include <boost/asio/associated_executor.hpp>
#include <boost/asio/dispatch.hpp>
#include <boost/asio/execution/outstanding_work.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/prefer.hpp>

#include <memory>
#include <type_traits>

namespace gateway::connection::detail {

template <typename... Args>
class StoredHandler {
 public:
  StoredHandler() = default;

  template <typename Handler>
  explicit StoredHandler(Handler&& handler)
      : impl_(std::make_unique<Impl<std::decay_t<Handler>>>(std::forward<Handler>(handler))) {}

  explicit operator bool() const { return static_cast<bool>(impl_); }

  // Hands the values to the waiting side; a handler completes at most once.
  void complete(Args... args) {
    if (auto impl = std::move(impl_)) impl->complete(std::move(args)...);
  }

  // Like complete(), but runs the handler before returning when called on its executor's thread.
  // Only for callers that hold no lock the waiter might take, and are not inside the waiter's own
  // initiation.
  void resume(Args... args) {
    if (auto impl = std::move(impl_)) impl->resume(std::move(args)...);
  }

 private:
  struct Base {
    virtual ~Base() = default;
    virtual void complete(Args... args) = 0;
    virtual void resume(Args... args) = 0;
  };

  template <typename Handler>
  struct Impl final : Base {
    explicit Impl(Handler h)
        : handler(std::move(h)),
          work(boost::asio::prefer(boost::asio::get_associated_executor(handler),
                                   boost::asio::execution::outstanding_work.tracked)) {}

    void complete(Args... args) override {
      boost::asio::post(work, [h = std::move(handler), ... a = std::move(args)]() mutable {
        h(std::move(a)...);
      });
    }

    void resume(Args... args) override {
      boost::asio::dispatch(work, [h = std::move(handler), ... a = std::move(args)]() mutable {
        h(std::move(a)...);
      });
    }

    Handler handler;
    // Keeps the waiter's executor from running out of work while it waits.
    std::decay_t<decltype(boost::asio::prefer(
        std::declval<boost::asio::associated_executor_t<Handler>>(),
        boost::asio::execution::outstanding_work.tracked))>
        work;
  };

  std::unique_ptr<Base> impl_;
};

}  // namespace gateway::connection::detail
