// The outgoing channel, driven on a single-threaded io_context so every step is deterministic:
// poll() runs whatever is ready and nothing else.
#include <gtest/gtest.h>

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/io_context.hpp>

#include <optional>
#include <string>
#include <vector>

#include "gateway/connection/outgoing_channel.h"
#include "gateway/connection/reply_slot.h"

namespace gc = gateway::connection;
namespace asio = boost::asio;

namespace {

// Starts one send of `text`; `result` is set when it completes.
void start_send(asio::io_context& io, const gc::OutgoingSender& tx, std::string text, std::optional<bool>& result) {
  // The sender and text are captured by value, so they last as long as the coroutine. `result` is
  // a reference and must outlive the send, which may still be waiting when this function returns.
  asio::co_spawn(io, [tx, text, &result]() -> asio::awaitable<void> { result = co_await tx.send(text); },
                 asio::detached);
}

// Expects a receive to finish within one poll. The outer optional tells whether it completed, the
// inner one whether it brought a text; nullopt inside means that the channel has ended.
std::optional<std::string> receive_now(asio::io_context& io, gc::OutgoingReceiver& rx) {
  std::optional<std::optional<std::string>> got;
  asio::co_spawn(io, [&]() -> asio::awaitable<void> { got = co_await rx.receive(); }, asio::detached);
  io.poll();
  // poll() leaves the context stopped once it runs out of work, and a stopped context runs nothing
  // until it is restarted.
  io.restart();
  EXPECT_TRUE(got.has_value()) << "receive did not complete";
  return got.value_or(std::nullopt);
}

}  // namespace

TEST(OutgoingChannel, FullChannelMakesSendersWaitInsteadOfDropping) {
  asio::io_context io;
  auto [tx, rx] = gc::make_outgoing_channel(gc::kOutgoingCapacity);
  // Two more than fit, so exactly two senders have to wait and their order can be observed.
  std::vector<std::optional<bool>> done(gc::kOutgoingCapacity + 2);
  for (std::size_t i = 0; i < done.size(); ++i) start_send(io, tx, "f" + std::to_string(i), done[i]);
  io.poll();
  io.restart();

  for (std::size_t i = 0; i < gc::kOutgoingCapacity; ++i) ASSERT_EQ(done[i], std::optional<bool>(true)) << i;
  EXPECT_FALSE(done[gc::kOutgoingCapacity].has_value());
  EXPECT_FALSE(done[gc::kOutgoingCapacity + 1].has_value());
  EXPECT_EQ(tx.room(), 0u);

  // Each frame taken admits the longest-waiting sender, and order holds throughout.
  EXPECT_EQ(receive_now(io, rx), "f0");
  // Taking "f0" frees one place, which goes to the first waiting sender; the second still has to
  // wait.
  EXPECT_EQ(done[gc::kOutgoingCapacity], std::optional<bool>(true));
  EXPECT_FALSE(done[gc::kOutgoingCapacity + 1].has_value());
  // Each receive also polls the context, which lets the last waiting sender in. The texts "f1" up
  // to the final one arrive in the order they were started.
  for (std::size_t i = 1; i < done.size(); ++i) EXPECT_EQ(receive_now(io, rx), "f" + std::to_string(i));
  EXPECT_EQ(done.back(), std::optional<bool>(true));
}

TEST(OutgoingChannel, LastSenderGoneDeliversQueuedTextsThenEnds) {
  asio::io_context io;
  auto [tx, rx] = gc::make_outgoing_channel(4);
  std::optional<bool> a, b;
  start_send(io, tx, "a", a);
  start_send(io, tx, "b", b);
  io.poll();
  io.restart();
  auto copy = tx;  // copies share the channel; only the last one closes it
  { auto gone = std::move(tx); }
  std::optional<bool> c;
  // Sending still works after the original sender is gone, because the copy keeps the channel
  // open.
  start_send(io, copy, "c", c);
  io.poll();
  io.restart();
  EXPECT_EQ(c, std::optional<bool>(true));
  { auto gone = std::move(copy); }
  // All three texts were queued before the last sender went, so they are delivered first; only
  // then does nullopt report the end.
  EXPECT_EQ(receive_now(io, rx), "a");
  EXPECT_EQ(receive_now(io, rx), "b");
  EXPECT_EQ(receive_now(io, rx), "c");
  EXPECT_EQ(receive_now(io, rx), std::nullopt);
}

TEST(OutgoingChannel, WaitingReceiverWakesWhenTheLastSenderGoes) {
  asio::io_context io;
  auto [tx, rx] = gc::make_outgoing_channel(4);
  std::optional<std::optional<std::string>> got;
  asio::co_spawn(io, [&rx, &got]() -> asio::awaitable<void> { got = co_await rx.receive(); }, asio::detached);
  io.poll();
  io.restart();
  // The channel is empty but still has a sender, so the receive waits instead of reporting the
  // end.
  EXPECT_FALSE(got.has_value());
  { auto gone = std::move(tx); }
  io.poll();
  ASSERT_TRUE(got.has_value());
  // The outer optional is set and the inner one is empty: the receive completed without a text.
  EXPECT_EQ(*got, std::nullopt);
}

TEST(OutgoingChannel, ClosedReceiverFailsWaitingAndLaterSends) {
  asio::io_context io;
  // With room for one, the first send fills the channel and the second has to wait, so closing
  // meets a sender that is already suspended.
  auto [tx, rx] = gc::make_outgoing_channel(1);
  std::optional<bool> first, waiting, later;
  start_send(io, tx, "queued", first);
  start_send(io, tx, "waiting", waiting);
  io.poll();
  io.restart();
  EXPECT_EQ(first, std::optional<bool>(true));
  EXPECT_FALSE(waiting.has_value());

  // Closing must wake the waiting sender with false; otherwise its coroutine would stay suspended.
  rx.close();
  io.poll();
  io.restart();
  EXPECT_EQ(waiting, std::optional<bool>(false));
  start_send(io, tx, "later", later);
  io.poll();
  EXPECT_EQ(later, std::optional<bool>(false));
}

// try_send has three answers: true when the text went in, false when the receiver is closed, and
// nullopt when the channel is full.
TEST(OutgoingChannel, TrySendAndTryReceiveNeverWait) {
  asio::io_context io;
  auto [tx, rx] = gc::make_outgoing_channel(2);
  std::string a = "a", b = "b", c = "c";
  EXPECT_EQ(tx.try_send(a), std::optional<bool>(true));
  EXPECT_EQ(tx.try_send(b), std::optional<bool>(true));
  EXPECT_EQ(tx.try_send(c), std::nullopt) << "a full channel makes the sender wait";
  EXPECT_EQ(c, "c") << "a text that did not enter stays with the sender";

  // A waiting sender keeps its turn: the room a receive leaves goes to it, not to a later try.
  std::optional<bool> waiting;
  start_send(io, tx, "w", waiting);
  io.poll();
  io.restart();
  EXPECT_FALSE(waiting.has_value());
  // Takes "a" out of the full channel {a, b}. The free place goes to the waiting "w", which makes
  // it {b, w}, so the next try with "c" finds it full again.
  EXPECT_EQ(rx.try_receive(), std::optional<std::string>("a"));
  io.poll();
  io.restart();
  EXPECT_EQ(waiting, std::optional<bool>(true));
  EXPECT_EQ(tx.try_send(c), std::nullopt);
  EXPECT_EQ(rx.try_receive(), std::optional<std::string>("b"));
  EXPECT_EQ(rx.try_receive(), std::optional<std::string>("w"));
  EXPECT_EQ(rx.try_receive(), std::nullopt) << "empty";

  // A receiver waiting on the empty channel gets the next text straight away.
  std::optional<std::optional<std::string>> got;
  asio::co_spawn(io, [&rx = rx, &got]() -> asio::awaitable<void> { got = co_await rx.receive(); }, asio::detached);
  io.poll();
  io.restart();
  EXPECT_EQ(tx.try_send(c), std::optional<bool>(true));
  io.poll();
  io.restart();
  EXPECT_EQ(got, std::optional<std::optional<std::string>>("c"));

  rx.close();
  std::string d = "d";
  // After the close the answer is false and not nullopt, so a caller can tell that waiting would
  // not help.
  EXPECT_EQ(tx.try_send(d), std::optional<bool>(false));
  // An empty closed channel looks the same here as an empty open one.
  EXPECT_EQ(rx.try_receive(), std::nullopt);
}

// Covers each outcome of waiting on a reply slot, with the send or drop placed either before the
// wait begins or during it.
TEST(ReplySlot, OutcomesTable) {
  enum class Act { SendBefore, DropBefore, SendAfterWaitStarts, DropSender, Nothing };
  struct Case {
    const char* name;
    Act act;
    gc::ReplyStatus expected;
  };
  const Case cases[] = {
      {"value before the wait", Act::SendBefore, gc::ReplyStatus::Value},
      {"sender dropped before the wait", Act::DropBefore, gc::ReplyStatus::Dropped},
      {"value while waiting", Act::SendAfterWaitStarts, gc::ReplyStatus::Value},
      {"sender dropped", Act::DropSender, gc::ReplyStatus::Dropped},
      {"nothing: time-out", Act::Nothing, gc::ReplyStatus::TimedOut},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    asio::io_context io;
    auto [tx, rx] = gc::make_reply_slot();
    // Held in an optional so that reset() can destroy the sender at a chosen moment, which is what
    // counts as dropping it.
    std::optional<gc::ReplySender> sender(std::move(tx));
    if (c.act == Act::SendBefore) sender->send(core::Json{{"n", 1}});
    if (c.act == Act::DropBefore) sender.reset();
    std::optional<gc::Reply> reply;
    asio::co_spawn(
        io, [&, r = std::move(rx)]() mutable -> asio::awaitable<void> {
          // Only the time-out case gets a short limit. An hour for the others means that a value
          // or a drop has to end the wait, not the clock.
          reply = co_await r.receive_for(c.act == Act::Nothing ? std::chrono::milliseconds(1) : std::chrono::hours(1));
        },
        asio::detached);
    // Starts the coroutine up to its wait, so that the send or drop below reaches a receiver that
    // is already waiting.
    io.poll();
    if (c.act == Act::SendAfterWaitStarts) sender->send(core::Json{{"n", 1}});
    if (c.act == Act::DropSender) sender.reset();
    // run() returns once no work is left, so a finished wait must also release its hour-long
    // timer; one still pending would hold the test here.
    io.run();
    ASSERT_TRUE(reply.has_value());
    EXPECT_EQ(reply->status, c.expected);
    if (c.expected == gc::ReplyStatus::Value) {
      EXPECT_EQ(reply->value, (core::Json{{"n", 1}}));
    }
  }
}
