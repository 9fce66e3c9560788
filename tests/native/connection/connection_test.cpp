// The live connection: calls and their answers, events, the ways a connection ends, and the
// bounded outgoing queue under a gateway that stops reading.
#include <gtest/gtest.h>
#include <poll.h>

#include <atomic>
#include <future>
#include <thread>

#include "connect_support.h"
#include "gateway/connection/rpc.h"

namespace gc = gateway::connection;
using namespace connection_test;

namespace {

core::Task<core::Json> rpc_wait(std::shared_ptr<gc::GatewayClient> client, std::string method, std::uint64_t secs) {
  co_return co_await gc::gateway_rpc_wait(std::move(client), std::move(method), core::Json::object(), secs);
}

Result<core::Json> rpc(std::shared_ptr<gc::GatewayClient> client, std::string method, core::Json params) {
  return run<core::Json>([=] { return gc::gateway_rpc(client, method, params); });
}

// Sends `count` requests carrying their sequence number, one after the other.
core::Task<std::string> send_numbered(std::shared_ptr<gc::GatewayClient> client, int count, std::string pad) {
  for (int i = 0; i < count; ++i) {
    core::Json params{{"seq", i}, {"pad", pad}};
    auto r = co_await gc::gateway_rpc(client, "bulk", std::move(params));
    if (r["sent"] != true) co_return "not sent: " + std::to_string(i);
  }
  co_return std::string("ok");
}

// A connected client for `gw`, with its events.
struct Connected {
  std::shared_ptr<gc::GatewayClient> client = new_client();
  EventLog events;
  explicit Connected(const TestGateway& gw) {
    auto r = connect(client, gw.url(), events, gw.port());
    EXPECT_EQ(error_of(r), "<no error>");
  }
  ~Connected() { end_connection(*client); }
};

}  // namespace

TEST(Connection, ConcurrentCallsAnsweredOutOfOrderReachTheirOwnCallers) {
  TestGateway gw([](Peer& peer) {
    if (!accept_handshake(peer)) return;
    auto first = peer.read_json();
    auto second = peer.read_json();
    if (!first || !second) return;
    for (auto* req : {&*second, &*first})
      peer.send_json({{"type", "res"}, {"id", (*req)["id"]}, {"ok", true}, {"payload", {{"method", (*req)["method"]}}}});
    read_until_closed(peer);
  });
  Connected c(gw);
  auto& io = core::Runtime::get().io();
  auto a = boost::asio::co_spawn(io, rpc_wait(c.client, "a.first", 30), boost::asio::use_future);
  auto b = boost::asio::co_spawn(io, rpc_wait(c.client, "b.second", 30), boost::asio::use_future);
  EXPECT_EQ(a.get(), (core::Json{{"method", "a.first"}}));
  EXPECT_EQ(b.get(), (core::Json{{"method", "b.second"}}));
  // Responses are forwarded to the page as well.
  EXPECT_TRUE(c.events.wait_until([](const std::vector<Event>& ev) {
    int responses = 0;
    for (auto& e : ev) responses += e.name == "gateway:event" && e.payload.value("type", "") == "res";
    return responses == 2;
  }));
}

TEST(Connection, ResponseWithoutPayloadWakesItsCallerWithNull) {
  TestGateway gw([](Peer& peer) {
    if (!accept_handshake(peer)) return;
    if (auto req = peer.read_json()) peer.send_json({{"type", "res"}, {"id", (*req)["id"]}, {"ok", false}});
    read_until_closed(peer);
  });
  Connected c(gw);
  auto r = run<core::Json>([client = c.client] { return rpc_wait(client, "x", 30); });
  ASSERT_EQ(error_of(r), "<no error>");
  EXPECT_TRUE(r.value->is_null());
}

TEST(Connection, TimeOutRemovesThePendingEntryAndTheLateAnswerIsOnlyForwarded) {
  std::promise<std::string> request_id;
  std::promise<void> answer_late;
  TestGateway gw([&](Peer& peer) {
    if (!accept_handshake(peer)) return;
    auto req = peer.read_json();
    if (!req) return;
    const std::string id = (*req)["id"];
    request_id.set_value(id);
    answer_late.get_future().wait();
    peer.send_json({{"type", "res"}, {"id", id}, {"ok", true}, {"payload", "late"}});
    read_until_closed(peer);
  });
  Connected c(gw);
  auto r = run<core::Json>([client = c.client] { return rpc_wait(client, "slow", 1); });
  EXPECT_EQ(error_of(r), "RPC timeout after 1s");
  const std::string id = request_id.get_future().get();
  EXPECT_FALSE(c.client->is_pending(id));
  answer_late.set_value();
  EXPECT_TRUE(c.events.wait_until([&](const std::vector<Event>& ev) {
    for (auto& e : ev)
      if (e.name == "gateway:event" && e.payload.value("id", "") == id) return true;
    return false;
  }));
}

TEST(Connection, GatewayRpcQueuesTheFrameWithoutWaiting) {
  std::promise<core::Json> received;
  TestGateway gw([&](Peer& peer) {
    if (!accept_handshake(peer)) return;
    if (auto req = peer.read_json()) received.set_value(*req);
    read_until_closed(peer);
  });
  Connected c(gw);
  auto r = rpc(c.client, "chat.send", nullptr);
  ASSERT_EQ(error_of(r), "<no error>");
  EXPECT_EQ((*r.value)["sent"], true);
  const auto frame = received.get_future().get();
  EXPECT_EQ(frame, (core::Json{{"type", "req"}, {"id", (*r.value)["id"]}, {"method", "chat.send"}, {"params", nullptr}}));
}

TEST(Connection, ConnectedComesBeforeEventsAndNonJsonTextIsDropped) {
  TestGateway gw([](Peer& peer) {
    if (!accept_handshake(peer)) return;
    peer.send_text("ping");
    peer.send_json({{"type", "event"}, {"event", "session.message"}, {"payload", {{"text", "hi"}}}});
    peer.send_json({{"type", "event"}, {"event", "foo"}});
    read_until_closed(peer);
  });
  Connected c(gw);
  ASSERT_TRUE(c.events.wait_until([](const std::vector<Event>& ev) { return ev.size() >= 3; }));
  const auto all = c.events.all();
  ASSERT_EQ(all.size(), 3u);
  EXPECT_EQ(all[0].name, "gateway:connected");
  EXPECT_EQ(all[1].name, "gateway:event");
  EXPECT_EQ(all[1].payload["event"], "session.message");
  EXPECT_EQ(all[2].payload, (core::Json{{"type", "event"}, {"event", "foo"}}));
}

// A frame nested beyond the limit is a bad frame: dropped like text that is no JSON, and the
// connection goes on.
TEST(Connection, DeeplyNestedFramesAreDropped) {
  TestGateway gw([](Peer& peer) {
    if (!accept_handshake(peer)) return;
    std::string deep = R"({"type":"event","event":"x","payload":)";
    for (int i = 0; i < 100'000; ++i) deep += R"({"a":)";
    deep += "1" + std::string(100'000, '}') + "}";
    peer.send_text(deep);
    peer.send_json({{"type", "event"}, {"event", "after"}});
    read_until_closed(peer);
  });
  Connected c(gw);
  ASSERT_TRUE(c.events.wait_until([](const std::vector<Event>& ev) { return ev.size() >= 2; }));
  const auto frames = c.events.named("gateway:event");
  ASSERT_EQ(frames.size(), 1u);
  EXPECT_EQ(frames[0].payload["event"], "after");
  EXPECT_EQ(gc::get_connection_state(*c.client), "Authenticated");
}

TEST(Connection, EndingsTable) {
  struct Case {
    const char* name;
    std::function<void(Peer&)> end;
    const char* event;
    const char* state;
  };
  const Case cases[] = {
      {"close frame", [](Peer& peer) { peer.close(); }, "gateway:disconnected", "Disconnected"},
      {"TCP dropped", [](Peer& peer) { peer.drop(); }, "gateway:error", "Error"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TestGateway gw([&](Peer& peer) {
      if (accept_handshake(peer)) c.end(peer);
    });
    Connected conn(gw);
    ASSERT_TRUE(conn.events.wait_for_event(c.event));
    EXPECT_EQ(gc::get_connection_state(*conn.client), c.state);
    const auto ended = conn.events.named(c.event);
    ASSERT_EQ(ended.size(), 1u);
    if (std::string(c.event) == "gateway:disconnected") {
      EXPECT_TRUE(ended[0].payload.is_null());
    } else {
      EXPECT_TRUE(ended[0].payload.is_string());
      EXPECT_FALSE(ended[0].payload.get<std::string>().empty());
    }
    // The slot keeps the finished channel's sender until the next connect.
    EXPECT_EQ(error_of(rpc(conn.client, "x", core::Json::object())), "channel closed");
    EXPECT_EQ(error_of(run<core::Json>([client = conn.client] { return rpc_wait(client, "x", 30); })),
              "Send failed: channel closed");
  }
}

TEST(Connection, DisconnectClosesTheSocketQuietlyAndTwiceIsFine) {
  std::promise<void> closed;
  TestGateway gw([&](Peer& peer) {
    if (!accept_handshake(peer)) return;
    read_until_closed(peer);
    closed.set_value();
  });
  Connected c(gw);
  EXPECT_EQ(gc::disconnect_gateway(*c.client), "disconnected");
  EXPECT_EQ(gc::disconnect_gateway(*c.client), "disconnected");
  closed.get_future().wait();
  EXPECT_EQ(gc::get_connection_state(*c.client), "Disconnected");
  EXPECT_EQ(error_of(rpc(c.client, "x", core::Json::object())), "not connected");
  EXPECT_EQ(error_of(run<core::Json>([client = c.client] { return rpc_wait(client, "x", 30); })),
            "Gateway not connected");
  const auto all = c.events.all();
  ASSERT_EQ(all.size(), 1u);
  EXPECT_EQ(all[0].name, "gateway:connected");
}

TEST(Connection, StalledGatewayMakesSendersWaitAndLosesNothing) {
  constexpr int kFrames = 1000;
  const std::string pad(64 * 1024, 'p');  // 64 MB in all: far more than socket buffers hold
  std::promise<void> resume;
  std::shared_future<void> resumed = resume.get_future().share();
  std::promise<std::string> verdict;
  TestGateway gw([&](Peer& peer) {
    if (!accept_handshake(peer)) return;
    resumed.wait();  // stop reading until the client's queue is full
    for (int i = 0; i < kFrames; ++i) {
      auto frame = peer.read_json();
      if (!frame) {
        verdict.set_value("connection ended at frame " + std::to_string(i));
        return;
      }
      if ((*frame)["params"]["seq"] != i) {
        verdict.set_value("frame " + std::to_string(i) + " carried seq " + (*frame)["params"]["seq"].dump());
        return;
      }
    }
    verdict.set_value("ok");
    read_until_closed(peer);
  });
  Connected c(gw);
  auto sender = c.client->outgoing_sender();
  ASSERT_TRUE(sender.has_value());

  auto all_sent = boost::asio::co_spawn(core::Runtime::get().io(), send_numbered(c.client, kFrames, pad),
                                        boost::asio::use_future);

  EXPECT_TRUE(eventually([&] { return sender->room() == 0; })) << "the queue never filled up";
  resume.set_value();
  EXPECT_EQ(all_sent.get(), "ok");
  EXPECT_EQ(verdict.get_future().get(), "ok");
  sender.reset();
}

// A gateway that keeps talking but no longer reads cannot hold a write forever: once the write has
// waited for the limit (the idle time-out), the connection ends with "write timeout".
TEST(Connection, AWriteTheGatewayDoesNotTakeEndsTheConnection) {
  std::atomic<bool> done{false};
  TestGateway gw([&](Peer& peer) {
    if (!accept_handshake(peer)) return;
    while (!done) {  // events, so the connection is not idle; never a read
      peer.send_json({{"type", "event"}, {"event", "tick"}, {"payload", core::Json::object()}});
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
  });
  auto client = new_client();
  EventLog events;
  auto hooks = test_hooks(gw.port());
  hooks.idle_timeout = std::chrono::milliseconds(400);
  ASSERT_EQ(error_of(connect(client, gw.url(), events, hooks)), "<no error>");

  const std::string pad(32 * 1024 * 1024, 'p');  // far more than the socket buffers hold
  ASSERT_EQ(error_of(rpc(client, "bulk", core::Json{{"pad", pad}})), "<no error>");
  ASSERT_TRUE(events.wait_for_event("gateway:error")) << "the stuck write was never noticed";
  EXPECT_EQ(events.named("gateway:error").front().payload, "write timeout");
  EXPECT_EQ(gc::get_connection_state(*client), "Error");
  done = true;
  end_connection(*client);
}

// A gateway that stops answering without closing is noticed with no call waiting (keep-alive
// pings go unanswered), and the page's next connect gets a working connection.
TEST(Connection, SilentGatewayIsNoticedWithoutACallAndTheNextConnectSucceeds) {
  TestGateway gw([](Peer& peer) {
    if (!accept_handshake(peer)) return;
    if (peer.number == 1) {
      // Neither read (which would answer the pings) nor write, until the client leaves.
      pollfd p{peer.fd(), POLLRDHUP, 0};
      while (::poll(&p, 1, -1) >= 0 && !(p.revents & (POLLRDHUP | POLLHUP | POLLERR))) {
      }
      return;
    }
    read_until_closed(peer);
  });
  auto client = new_client();
  EventLog events;
  const gc::Emitter emit = events.emitter();
  gc::ConnectArgs args;
  args.url = gw.url();
  args.startup_wait_secs = 0;
  auto hooks = test_hooks(gw.port());
  hooks.idle_timeout = std::chrono::milliseconds(400);
  auto connect_once = [&] { return run<std::string>([=] { return gc::connect_gateway(client, args, emit, hooks); }); };

  ASSERT_EQ(error_of(connect_once()), "<no error>");
  ASSERT_TRUE(events.wait_for_event("gateway:error")) << "the silent gateway was never noticed";
  EXPECT_EQ(gc::get_connection_state(*client), "Error");
  const auto errors = events.named("gateway:error");
  EXPECT_NE(errors.front().payload.get<std::string>().find("timeout"), std::string::npos) << errors.front().payload;

  const auto again = connect_once();
  ASSERT_EQ(error_of(again), "<no error>");
  EXPECT_EQ(*again.value, "connected");
  EXPECT_EQ(gc::get_connection_state(*client), "Authenticated");
  end_connection(*client);
}

// A gateway that sends nothing but answers the keep-alive pings keeps its connection well past the
// idle limit: each pong counts as a frame, and the pings go on one after another.
TEST(Connection, AQuietGatewayThatAnswersPingsStaysConnected) {
  std::atomic<int> pings{0};
  TestGateway gw([&](Peer& peer) {
    if (!accept_handshake(peer)) return;
    peer.on_control([&](boost::beast::websocket::frame_type kind) {
      if (kind == boost::beast::websocket::frame_type::ping) ++pings;
    });
    read_until_closed(peer);  // answers every ping with a pong
  });
  auto client = new_client();
  EventLog events;
  auto hooks = test_hooks(gw.port());
  hooks.idle_timeout = std::chrono::milliseconds(400);
  ASSERT_EQ(error_of(connect(client, gw.url(), events, hooks)), "<no error>");

  // Three pings, each sent half a limit after the previous pong: longer than the limit itself.
  ASSERT_TRUE(eventually([&] { return pings >= 3; })) << "the keep-alive pings stopped";
  EXPECT_TRUE(events.named("gateway:error").empty()) << events.named("gateway:error").front().payload;
  EXPECT_EQ(gc::get_connection_state(*client), "Authenticated");
  EXPECT_EQ(error_of(rpc(client, "ping", core::Json::object())), "<no error>");
  end_connection(*client);
}

// A connection that ends after a newer one is up (here: a call still holds the old channel, so
// its task outlives the disconnect, and then its gateway drops it) neither changes the new
// connection's state nor tells the page about an error.
TEST(Connection, AnOldConnectionEndingLateLeavesTheNewOneUntouched) {
  std::promise<void> drop_first;
  std::shared_future<void> drop = drop_first.get_future().share();
  TestGateway gw([&](Peer& peer) {
    if (!accept_handshake(peer)) return;
    if (peer.number == 1) {
      drop.wait();
      peer.drop();
      return;
    }
    read_until_closed(peer);
  });
  auto client = new_client();
  EventLog events;
  ASSERT_EQ(error_of(connect(client, gw.url(), events, gw.port())), "<no error>");
  auto in_flight = client->outgoing_sender();
  ASSERT_TRUE(in_flight.has_value());
  gc::disconnect_gateway(*client);
  ASSERT_EQ(error_of(connect(client, gw.url(), events, gw.port())), "<no error>");
  ASSERT_EQ(gc::get_connection_state(*client), "Authenticated");

  drop_first.set_value();
  ASSERT_TRUE(eventually([&] { return in_flight->closed(); })) << "the old connection never ended";
  EXPECT_EQ(gc::get_connection_state(*client), "Authenticated");
  EXPECT_EQ(events.named("gateway:error").size(), 0u);
  EXPECT_EQ(events.named("gateway:disconnected").size(), 0u);
  in_flight.reset();
  end_connection(*client);
}
