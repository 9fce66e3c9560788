// connect_gateway against scripted gateways: every way a handshake can end.
#include <gtest/gtest.h>

#include <atomic>
#include <map>

#include "connect_support.h"
#include "gateway/connection/rpc.h"

namespace gc = gateway::connection;
using namespace connection_test;

namespace {

core::Json retryable_hello(int retry_after_ms) {
  return {{"type", "res"},
          {"id", "x"},
          {"ok", false},
          {"error", {{"message", "starting"}, {"retryable", true}, {"retryAfterMs", retry_after_ms}}}};
}

// A script that answers the connect request with `hello` (and then waits for the client).
Script answer_with(core::Json hello) {
  return [hello](Peer& peer) {
    if (!take_connect_request(peer)) return;
    peer.send_json(hello);
    read_until_closed(peer);
  };
}

struct FailureCase {
  const char* name;
  Script script;
  std::string error;  // exact text, or its beginning when prefix is set
  bool prefix = false;
};

}  // namespace

TEST(Handshake, FailuresEndInErrorWithOneMatchingEvent) {
  const FailureCase cases[] = {
      {"not retryable", answer_with({{"type", "res"}, {"ok", false}, {"error", {{"message", "bad token"}, {"retryable", false}}}}),
       "Authentication failed: bad token"},
      {"not ok without error", answer_with({{"type", "res"}, {"ok", false}}), "Authentication failed: unknown"},
      {"ok as text", answer_with({{"type", "res"}, {"ok", "true"}}), "Authentication failed: unknown"},
      {"event before the hello", answer_with({{"type", "event"}, {"event", "tick"}, {"payload", {}}}),
       "Authentication failed: unknown"},
      {"hello is a JSON array", answer_with(core::Json::array({1, 2})), "Authentication failed: unknown"},
      {"silent", [](Peer& peer) { read_until_closed(peer); }, "Challenge timeout"},
      {"close frame before the challenge", [](Peer& peer) { peer.close(); }, "No challenge received"},
      {"TCP dropped before the challenge", [](Peer& peer) { peer.drop(); }, "No challenge received"},
      {"TCP dropped instead of a hello",
       [](Peer& peer) {
         if (take_connect_request(peer)) peer.drop();
       },
       "No hello response"},
      {"silent after the connect request",
       [](Peer& peer) {
         if (take_connect_request(peer)) read_until_closed(peer);
       },
       "Hello timeout"},
      {"close frame instead of a hello",
       [](Peer& peer) {
         if (take_connect_request(peer)) peer.close();
       },
       "No hello response"},
      {"binary hello",
       [](Peer& peer) {
         if (!take_connect_request(peer)) return;
         peer.send_binary("\x01\x02");
         read_until_closed(peer);
       },
       "Hello not text: ", true},
      {"non-JSON hello",
       [](Peer& peer) {
         if (!take_connect_request(peer)) return;
         peer.send_text("hello there");
         read_until_closed(peer);
       },
       "Failed to parse hello: ", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TestGateway gw(c.script);
    auto client = new_client();
    EventLog events;
    auto r = connect(client, gw.url(), events, gw.port());
    const std::string error = error_of(r);
    if (c.prefix)
      EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
    else
      EXPECT_EQ(error, c.error);
    EXPECT_EQ(gc::get_connection_state(*client), "Error");
    const auto all = events.all();
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0].name, "gateway:error");
    EXPECT_EQ(all[0].payload, error);
    EXPECT_FALSE(client->outgoing_sender().has_value());
  }
}

TEST(Handshake, UnreachableOrRefusedUrlsFailWithWsConnect) {
  TestGateway gw([](Peer& peer) { accept_handshake(peer) && (read_until_closed(peer), true); });
  const std::string port = std::to_string(gw.port());
  const std::string urls[] = {"ws://10.0.0.1:" + port, "ws://example.com:" + port, "wss://127.0.0.1:" + port,
                              "http://127.0.0.1:" + port, "", "ws://127.0.0.1:1"};
  for (const auto& url : urls) {
    SCOPED_TRACE(url);
    auto client = new_client();
    EventLog events;
    const std::string error = error_of(connect(client, url, events, gw.port()));
    EXPECT_EQ(error.rfind("WS connect: ", 0), 0u) << error;
    EXPECT_EQ(gc::get_connection_state(*client), "Error");
    ASSERT_EQ(events.all().size(), 1u);
    EXPECT_EQ(events.all()[0].payload, error);
  }
}

TEST(Handshake, SuccessEmitsConnectedOnceWithTheRequestedScopes) {
  std::atomic<bool> binary_challenge_seen{false};
  TestGateway gw([&](Peer& peer) {
    peer.send_binary("challenge bytes");  // any message counts as the challenge
    auto req = peer.read_json();
    if (!req) return;
    binary_challenge_seen = true;
    peer.send_json({{"type", "res"}, {"id", (*req)["id"]}, {"ok", true}, {"payload", {{"scopes", {"operator.read"}}}}});
    read_until_closed(peer);
  });
  auto client = new_client();
  EventLog events;
  auto r = connect(client, gw.url(), events, gw.port());
  ASSERT_EQ(error_of(r), "<no error>");
  EXPECT_EQ(*r.value, "connected");
  EXPECT_TRUE(binary_challenge_seen);
  EXPECT_EQ(gc::get_connection_state(*client), "Authenticated");
  EXPECT_TRUE(client->outgoing_sender().has_value());
  const auto all = events.all();
  ASSERT_EQ(all.size(), 1u);
  EXPECT_EQ(all[0].name, "gateway:connected");
  EXPECT_EQ(all[0].payload, (core::Json{{"scopes", {"operator.read", "operator.write", "operator.admin"}}}));
  gc::disconnect_gateway(*client);
}

TEST(Handshake, RetryableHellosAreRetriedAfterTheirDelay) {
  constexpr int kDelayMs = 60;
  std::mutex m;
  std::map<unsigned, std::chrono::steady_clock::time_point> hello_sent, accepted;
  TestGateway gw([&](Peer& peer) {
    {
      std::lock_guard lock(m);
      accepted[peer.number] = std::chrono::steady_clock::now();
    }
    if (peer.number <= 3) {
      if (!take_connect_request(peer)) return;
      {
        std::lock_guard lock(m);
        hello_sent[peer.number] = std::chrono::steady_clock::now();
      }
      peer.send_json(retryable_hello(kDelayMs));
      read_until_closed(peer);
      return;
    }
    if (accept_handshake(peer)) read_until_closed(peer);
  });
  auto client = new_client();
  EventLog events;
  auto r = connect(client, gw.url(), events, gw.port());
  EXPECT_EQ(error_of(r), "<no error>");
  EXPECT_EQ(gc::get_connection_state(*client), "Authenticated");
  ASSERT_EQ(events.named("gateway:connected").size(), 1u);
  EXPECT_TRUE(events.named("gateway:error").empty());
  std::lock_guard lock(m);
  ASSERT_TRUE(accepted.count(4));
  for (unsigned n = 1; n <= 3; ++n)
    EXPECT_GE(accepted[n + 1] - hello_sent[n], std::chrono::milliseconds(kDelayMs)) << "attempt " << n;
  gc::disconnect_gateway(*client);
}

TEST(Handshake, RetryableOnEveryAttemptGivesUpAfterThirty) {
  std::atomic<unsigned> last{0};
  TestGateway gw([&](Peer& peer) {
    last = peer.number;
    answer_with(retryable_hello(0))(peer);
  });
  auto client = new_client();
  EventLog events;
  EXPECT_EQ(error_of(connect(client, gw.url(), events, gw.port())), "Authentication failed: starting");
  EXPECT_EQ(last.load(), 30u);
  EXPECT_EQ(gc::get_connection_state(*client), "Error");
  ASSERT_EQ(events.all().size(), 1u);
  EXPECT_EQ(events.all()[0].payload, "Authentication failed: starting");
}

TEST(Handshake, SettingsTokenIsTrimmedAndBlankTokensChangeNothing) {
  std::mutex m;
  std::vector<core::Json> tokens;
  TestGateway gw([&](Peer& peer) {
    auto req = take_connect_request(peer);
    if (!req) return;
    {
      std::lock_guard lock(m);  // recorded before the hello, so before connect answers
      tokens.push_back((*req)["params"]["auth"]["token"]);
    }
    peer.send_json({{"type", "res"}, {"id", (*req)["id"]}, {"ok", true}});
    read_until_closed(peer);
  });
  auto client = new_client();
  EventLog events;
  ASSERT_EQ(error_of(connect(client, gw.url(), events, gw.port(), "  tok-1 \n")), "<no error>");
  gc::disconnect_gateway(*client);
  ASSERT_EQ(error_of(connect(client, gw.url(), events, gw.port(), "   ")), "<no error>");
  gc::disconnect_gateway(*client);
  std::lock_guard lock(m);
  EXPECT_EQ(tokens, (std::vector<core::Json>{"tok-1", "tok-1"}));
}

TEST(Handshake, AlreadyConnectedStoresSettingsWithoutEvents) {
  TestGateway gw([](Peer& peer) {
    if (accept_handshake(peer)) read_until_closed(peer);
  });
  auto client = new_client();
  EventLog events;
  ASSERT_EQ(error_of(connect(client, gw.url(), events, gw.port())), "<no error>");
  EventLog later;
  auto r = connect(client, "ws://127.0.0.1:9", later, gw.port());
  ASSERT_EQ(error_of(r), "<no error>");
  EXPECT_EQ(*r.value, "already connected");
  EXPECT_TRUE(later.all().empty());
  EXPECT_EQ(client->params().url, "ws://127.0.0.1:9");
  gc::disconnect_gateway(*client);
}

TEST(Handshake, ConcurrentConnectsAreSerialised) {
  TestGateway gw([](Peer& peer) {
    if (accept_handshake(peer)) read_until_closed(peer);
  });
  auto client = new_client();
  EventLog events;
  auto start = [&] {
    gc::ConnectArgs args;
    args.url = gw.url();
    args.startup_wait_secs = 0;
    auto emit = events.emitter();
    auto hooks = test_hooks(gw.port());
    return boost::asio::co_spawn(core::Runtime::get().io(), gc::connect_gateway(client, args, emit, hooks),
                                 boost::asio::use_future);
  };
  auto a = start();
  auto b = start();
  std::multiset<std::string> answers{a.get(), b.get()};
  EXPECT_EQ(answers, (std::multiset<std::string>{"connected", "already connected"}));
  EXPECT_EQ(events.named("gateway:connected").size(), 1u);
  gc::disconnect_gateway(*client);
}
