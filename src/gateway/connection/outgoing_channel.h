#pragma once
// The outgoing text channel: bounded, many senders, one receiver (the connection task).
// A sender that finds the channel full waits until the receiver has taken a frame; frames leave
// in the order they entered. The channel closes for the receiver when the last sender copy is
// gone (queued texts are still delivered first), and for senders when the receiver is closed or
// gone (queued texts are dropped, waiting and later sends fail).
#include <utility>  // must precede the Asio headers (Boost 1.74 forgets it)
#include <boost/asio/async_result.hpp>
#include <boost/asio/use_awaitable.hpp>

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "core/runtime.h"
#include "gateway/connection/stored_handler.h"

namespace gateway::connection {

inline constexpr std::size_t kOutgoingCapacity = 256;
inline constexpr const char* kChannelClosed = "channel closed";

namespace detail {
class ChannelState;
struct SenderRef;
}  // namespace detail

class OutgoingSender {
 public:
  // Completion signature void(bool): true when the text entered the channel.
  template <typename Token>
  auto async_send(std::string text, Token&& token) const {
    return boost::asio::async_initiate<Token, void(bool)>(
        [ref = ref_](auto handler, std::string t) {
          start_send(*ref, std::move(t), detail::StoredHandler<bool>(std::move(handler)));
        },
        token, std::move(text));
  }

  // Waits while the channel is full; false when the channel is closed.
  core::Task<bool> send(std::string text) const {
    if (auto entered = try_send(text)) co_return *entered;
    co_return co_await async_send(std::move(text), boost::asio::use_awaitable);
  }

  // Without waiting: true when the text entered the channel (it is moved from), false when the
  // channel is closed, nothing when the sender would have to wait for room (`text` untouched).
  std::optional<bool> try_send(std::string& text) const;

  // Free places left in the channel right now (0 while senders wait for room).
  std::size_t room() const;

  // True once the receiver closed the channel (later sends fail).
  bool closed() const;

 private:
  friend std::pair<OutgoingSender, class OutgoingReceiver> make_outgoing_channel(std::size_t);
  explicit OutgoingSender(std::shared_ptr<detail::SenderRef> ref) : ref_(std::move(ref)) {}
  static void start_send(detail::SenderRef& ref, std::string text, detail::StoredHandler<bool> h);
  std::shared_ptr<detail::SenderRef> ref_;
};

class OutgoingReceiver {
 public:
  OutgoingReceiver(OutgoingReceiver&&) noexcept = default;
  OutgoingReceiver& operator=(OutgoingReceiver&&) noexcept;
  ~OutgoingReceiver();

  // Completion signature void(std::optional<std::string>): the next text, or nothing once the
  // channel is closed and empty.
  template <typename Token>
  auto async_receive(Token&& token) {
    return boost::asio::async_initiate<Token, void(std::optional<std::string>)>(
        [state = state_](auto handler) {
          start_receive(state, detail::StoredHandler<std::optional<std::string>>(std::move(handler)));
        },
        token);
  }

  core::Task<std::optional<std::string>> receive() {
    co_return co_await async_receive(boost::asio::use_awaitable);
  }

  // The next text when one is queued right now; nothing otherwise (empty or closed: receive()
  // then tells which).
  std::optional<std::string> try_receive();

  // Closes the channel for senders: queued texts are dropped, waiting senders fail.
  void close();

 private:
  friend std::pair<OutgoingSender, OutgoingReceiver> make_outgoing_channel(std::size_t);
  explicit OutgoingReceiver(std::shared_ptr<detail::ChannelState> state) : state_(std::move(state)) {}
  static void start_receive(const std::shared_ptr<detail::ChannelState>& state,
                            detail::StoredHandler<std::optional<std::string>> h);
  std::shared_ptr<detail::ChannelState> state_;
};

std::pair<OutgoingSender, OutgoingReceiver> make_outgoing_channel(
    std::size_t capacity = kOutgoingCapacity);

}  // namespace gateway::connection
