// connect_gateway against scripted gateways: every way a handshake can end.
#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <limits>
#include <map>
#include <stdexcept>

#include "connect_support.h"
#include "core/command.h"
#include "gateway/connection/hello.h"
#include "gateway/connection/port_owner.h"
#include "gateway/connection/rpc.h"

namespace gc = gateway::connection;
using namespace connection_test;

namespace {

// The id is a fixed "x" instead of the request's own, so the retry tests also depend on the client
// acting on this hello without matching ids. Tests choose retry_after_ms: 0 makes repeated
// attempts quick, 60 gives a pause that can be measured.
core::Json retryable_hello(int retry_after_ms) {
  return {{"type", "res"},
          {"id", "x"},
          {"ok", false},
          {"error", {{"message", "starting"}, {"retryable", true}, {"retryAfterMs", retry_after_ms}}}};
}

// A script that answers the connect request with `hello` (and then waits for the client).
Script answer_with(core::Json hello) {
  // The hello is captured by value because the script outlives this call: the gateway runs it
  // later on its own threads, once for each upgraded connection. If no connect request arrives,
  // nothing is sent.
  return [hello](Peer& peer) {
    if (!take_connect_request(peer)) return;
    peer.send_json(hello);
    read_until_closed(peer);
  };
}

// One way to fail: what the gateway does and the error text that connect must report. Cases with
// prefix set check only the client's own opening words and leave the detail after them open.
struct FailureCase {
  const char* name;
  Script script;
  std::string error;  // exact text, or its beginning when prefix is set
  bool prefix = false;
};

}  // namespace

TEST(Handshake, FailuresEndInErrorWithOneMatchingEvent) {
  // The first five scripts answer with valid JSON that is not an accepted hello. Such an answer
  // gives "Authentication failed: " plus error.message, or "unknown" when there is no message.
  // Only a boolean true counts as ok, and the first message after the connect request is judged as
  // the hello, even if it is an event. The other scripts fail in transport, timing or parsing.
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
         // Dropping only after the request was read puts the client in its wait for the hello. The
         // same drop before the challenge is reported as "No challenge received", so the two texts
         // tell the stages apart.
         if (take_connect_request(peer)) peer.drop();
       },
       "No hello response"},
      {"silent after the connect request",
       [](Peer& peer) {
         // The challenge has been sent and answered by now, so the limit that expires is the one
         // for the hello, not the one for the challenge.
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
      {"hello nested 100,000 levels",
       [](Peer& peer) {
         if (!take_connect_request(peer)) return;
         // The brackets balance, so the text is well-formed JSON and only its depth can be
         // refused. The expected text is exact, which pins the limit of 256 levels as the reason.
         peer.send_text(std::string(100'000, '[') + std::string(100'000, ']'));
         read_until_closed(peer);
       },
       "Failed to parse hello: JSON nested deeper than 256 levels"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets its own gateway, client and log, so the state and the single event checked
    // below can come only from this case.
    TestGateway gw(c.script);
    auto client = new_client();
    EventLog events;
    auto r = connect(client, gw.url(), events, gw.port());
    const std::string error = error_of(r);
    // Searching backwards from position 0 can match only at the very start, so a result of 0 means
    // "begins with"; otherwise the result is npos.
    if (c.prefix)
      EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
    else
      EXPECT_EQ(error, c.error);
    EXPECT_EQ(gc::get_connection_state(*client), "Error");
    const auto all = events.all();
    // This has to stop the test on a mismatch, because the next lines index the first element.
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0].name, "gateway:error");
    EXPECT_EQ(all[0].payload, error);
    // A failed attempt must leave no sender behind, or later calls could queue messages for a
    // connection that does not exist.
    EXPECT_FALSE(client->outgoing_sender().has_value());
  }
}

TEST(Handshake, UnreachableOrRefusedUrlsFailWithWsConnect) {
  // The gateway would complete any handshake that reached it, so the failures below come from the
  // URLs. The comma expression gives the void call a value, so that && can skip it when the
  // handshake fails.
  TestGateway gw([](Peer& peer) { accept_handshake(peer) && (read_until_closed(peer), true); });
  const std::string port = std::to_string(gw.port());
  // The first two name hosts other than loopback, the next two use schemes other than ws, then
  // comes an empty URL, and last a loopback port that is not the gateway's. All must fail with the
  // same prefix and leave one error event.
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
    // Set only once a request has been read, which shows that the client answered a binary
    // challenge. It is also set before the hello goes out, so the test can check it as soon as
    // connect succeeds.
    binary_challenge_seen = true;
    // The hello grants operator.read alone, while the event is expected to list all three scopes.
    // The difference shows that the event reports what was requested, not what the gateway
    // returned.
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
  end_connection(*client);
}

TEST(Handshake, RetryableHellosAreRetriedAfterTheirDelay) {
  constexpr int kDelayMs = 60;
  std::mutex m;
  // Both maps are keyed by connection number and guarded by m, as the scripts write them on the
  // gateway's threads and the test reads them on its own.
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
        // Taken before the hello is sent, so the client's delay can only start later. The measured
        // gap is then never shorter than the real wait, and a slow machine cannot make the lower
        // bound below fail.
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
  // The three refused attempts must stay invisible to the page: a retry that is still under way
  // emits no error.
  EXPECT_TRUE(events.named("gateway:error").empty());
  std::lock_guard lock(m);
  // Without this check, operator[] would insert a default time for a missing fourth connection and
  // the comparison would mean nothing. For n = 3 the loop compares the start of connection 4 with
  // the hello sent on connection 3.
  ASSERT_TRUE(accepted.count(4));
  for (unsigned n = 1; n <= 3; ++n)
    EXPECT_GE(accepted[n + 1] - hello_sent[n], std::chrono::milliseconds(kDelayMs)) << "attempt " << n;
  end_connection(*client);
}

TEST(Handshake, RetryableOnEveryAttemptGivesUpAfterThirty) {
  std::atomic<unsigned> last{0};
  TestGateway gw([&](Peer& peer) {
    // Numbers rise by one with each upgrade, so the last one stored is also the number of
    // attempts: 30, with no 31st after the client gives up.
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
      // On a mutable value operator[] adds null for an absent key, so a request without a token is
      // recorded as null and fails the comparison at the end instead of throwing on the gateway's
      // thread.
      tokens.push_back((*req)["params"]["auth"]["token"]);
    }
    peer.send_json({{"type", "res"}, {"id", (*req)["id"]}, {"ok", true}});
    read_until_closed(peer);
  });
  auto client = new_client();
  EventLog events;
  ASSERT_EQ(error_of(connect(client, gw.url(), events, gw.port(), "  tok-1 \n")), "<no error>");
  // The connection must be gone before the next connect, which would otherwise answer "already
  // connected" and send no request to record.
  end_connection(*client);
  // The same client connects again with only blanks. The second recorded token is still "tok-1",
  // so a blank setting neither replaces nor clears the stored one.
  ASSERT_EQ(error_of(connect(client, gw.url(), events, gw.port(), "   ")), "<no error>");
  end_connection(*client);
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
  // A log of its own for the second call, so that the connected event of the first cannot hide an
  // unwanted one.
  EventLog later;
  auto r = connect(client, "ws://127.0.0.1:9", later, gw.port());
  ASSERT_EQ(error_of(r), "<no error>");
  EXPECT_EQ(*r.value, "already connected");
  EXPECT_TRUE(later.all().empty());
  // The new URL is stored although the live connection stays as it is; nothing was dialled at port
  // 9.
  EXPECT_EQ(client->params().url, "ws://127.0.0.1:9");
  end_connection(*client);
}

TEST(Handshake, ConcurrentConnectsAreSerialised) {
  TestGateway gw([](Peer& peer) {
    if (accept_handshake(peer)) read_until_closed(peer);
  });
  auto client = new_client();
  EventLog events;
  // Starts a connect and returns its future without waiting, so that both attempts are under way
  // before either result is read.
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
  // Either call may win, so the answers are compared without regard to order. One must do the
  // handshake and the other must find its result, with a single connected event between them.
  std::multiset<std::string> answers{a.get(), b.get()};
  EXPECT_EQ(answers, (std::multiset<std::string>{"connected", "already connected"}));
  EXPECT_EQ(events.named("gateway:connected").size(), 1u);
  end_connection(*client);
}

// The delay a retryable hello asks for: a non-negative integer, at most the longest wait the
// client accepts (values near the integer limits neither wait for ever nor wrap to no wait).
TEST(Handshake, RetryDelayIsClampedToASaneRange) {
  // Non-negative integers are kept up to the maximum, so 0 stays 0 and 1500 stays 1500. A
  // fraction, a negative number or a text falls back to 500 ms; 1500.5 is not rounded. The last
  // values are far above the maximum and must come out as exactly that.
  const std::pair<core::Json, std::uint64_t> cases[] = {
      {1500, 1500},
      {0, 0},
      {1500.5, 500},
      {-1, 500},
      {"1500", 500},
      {std::uint64_t{1'000'000'000'000}, gc::kMaxRetryDelayMs},
      {std::uint64_t{9'000'000'000'000'000}, gc::kMaxRetryDelayMs},
      {std::numeric_limits<std::uint64_t>::max(), gc::kMaxRetryDelayMs},
      {std::numeric_limits<std::int64_t>::max(), gc::kMaxRetryDelayMs},
  };
  for (const auto& [value, delay] : cases) {
    SCOPED_TRACE(value.dump());
    const auto error = gc::read_hello_error({{"ok", false}, {"error", {{"retryable", true}, {"retryAfterMs", value}}}});
    // An unusable delay does not cancel the retry: the flag is read independently of the number.
    EXPECT_TRUE(error.retryable);
    EXPECT_EQ(error.delay_ms, delay);
  }
  EXPECT_LE(gc::kMaxRetryDelayMs, 60'000u);
}

// A hello the client must refuse at the protocol level (a text frame that is not UTF-8) from a
// gateway that then ignores the closing handshake: the attempt still ends within its time-outs,
// and the next connect reaches a healthy gateway.
TEST(Handshake, APeerIgnoringTheCloseCannotHoldTheAttempt) {
  // Declared before the gateway, whose destructor joins the script's thread, so the future
  // outlives its user. The promise must be fulfilled before that destructor runs: shutting down
  // the socket does not wake a script that waits here, and the join would never return.
  std::promise<void> release_promise;
  std::shared_future<void> release = release_promise.get_future().share();
  TestGateway stuck([&](Peer& peer) {
    if (!take_connect_request(peer)) return;
    // The bytes FF and FE never occur in UTF-8, so the client's WebSocket layer has to reject the
    // frame before any JSON is parsed.
    peer.send_text("{\"ok\":\"\xff\xfe\"}");
    release.wait();  // reads nothing more: the close frame goes unanswered
  });
  TestGateway healthy([](Peer& peer) {
    if (accept_handshake(peer)) read_until_closed(peer);
  });
  auto client = new_client();
  EventLog events;
  auto hooks = test_hooks(stuck.port());
  hooks.timeouts.close = std::chrono::milliseconds(300);
  gc::ConnectArgs args;
  args.url = stuck.url();
  args.startup_wait_secs = 0;
  // Spawned directly because the run helper blocks until the task ends. Keeping the future lets
  // the test wait at most 20 seconds and report a hang.
  auto first = boost::asio::co_spawn(core::Runtime::get().io(),
                                     gc::connect_gateway(client, args, events.emitter(), hooks), boost::asio::use_future);
  const bool ended = first.wait_for(std::chrono::seconds(20)) == std::future_status::ready;
  // A non-fatal check, so that the script is released below even when the attempt did hang.
  EXPECT_TRUE(ended) << "the attempt hangs on the unanswered close";
  release_promise.set_value();
  EXPECT_THROW(first.get(), core::CommandError);
  // The same client is used again, which shows that the failed attempt left nothing behind that
  // blocks the next one.
  EXPECT_EQ(error_of(connect(client, healthy.url(), events, healthy.port())), "<no error>");
  end_connection(*client);
}

namespace {

constexpr const char* kTableHeading =
    "  sl  local_address rem_address   st tx_queue rx_queue tr tm->when retrnsmt   uid  timeout inode\n";

std::string table_line(const std::string& local, const char* state, unsigned uid) {
  return "   0: " + local + " 00000000:0000 " + state + " 00000000:00000000 00:00000000 00000000  " +
         std::to_string(uid) + "        0 4242 1 0000000000000000 100 0 0 10 0\n";
}

}  // namespace

TEST(PortOwner, ListenersReachableOverLoopbackAreFoundWithTheirOwners) {
  // Every row has its own uid, so the result shows which rows matched. Loopback and the wildcard
  // address count; another interface, another port, another state and the malformed line do not.
  // Owners come back in table order.
  const std::string v4 = std::string(kTableHeading) + table_line("0100007F:4965", "0A", 1000) +  // 127.0.0.1:18789
                         table_line("00000000:4965", "0A", 1001) +                                 // 0.0.0.0
                         table_line("0501A8C0:4965", "0A", 1002) +                                 // 192.168.1.5
                         table_line("0100007F:4966", "0A", 1003) +                                 // other port
                         table_line("0100007F:4965", "01", 1004) +                                 // established
                         "garbage line\n";
  EXPECT_EQ(gc::listener_uids_in_table(v4, 18789), (std::vector<unsigned>{1000, 1001}));
  const std::string v6 = std::string(kTableHeading) +
                         table_line("00000000000000000000000001000000:4965", "0A", 7) +  // ::1
                         table_line("00000000000000000000000000000000:4965", "0A", 8) +  // ::
                         table_line("0000000000000000FFFF00000100007F:4965", "0A", 9) +  // ::ffff:127.0.0.1
                         table_line("000080FE00000000FF005452C7D5B7FE:4965", "0A", 10);  // fe80::…
  EXPECT_EQ(gc::listener_uids_in_table(v6, 18789), (std::vector<unsigned>{7, 8, 9}));
}

// The connect request carries the token: a port on which another user's program listens gets no
// connection at all, with an error that names the cause.
TEST(Handshake, APortHeldByAnotherUserGetsNoConnectionAndNoToken) {
  std::atomic<int> upgrades{0};
  TestGateway gw([&](Peer& peer) {
    ++upgrades;
    if (accept_handshake(peer)) read_until_closed(peer);
  });
  const auto tables = std::filesystem::temp_directory_path() / ("socket-tables-" + std::to_string(::getpid()));
  std::filesystem::create_directories(tables);
  char port_hex[8];
  std::snprintf(port_hex, sizeof port_hex, "%04X", gw.port());
  auto owner_is = [&](unsigned uid) {
    // Opening the file truncates it, so the table holds one row at a time. The temporary stream is
    // closed at the end of the statement, which puts the row on disk before the next connect reads
    // it.
    std::ofstream(tables / "tcp") << kTableHeading << table_line(std::string("0100007F:") + port_hex, "0A", uid);
  };
  auto client = new_client();
  EventLog events;
  gc::ConnectArgs args;
  args.url = gw.url();
  args.startup_wait_secs = 0;
  auto hooks = test_hooks(gw.port());
  hooks.socket_tables = tables;
  auto connect_once = [&] {
    return run<std::string>([=, emit = events.emitter()] { return gc::connect_gateway(client, args, emit, hooks); });
  };

  // The listening socket really belongs to this process; only the table claims otherwise. Any uid
  // but the test's own will do, and no such user has to exist.
  owner_is(::getuid() + 1);
  EXPECT_EQ(error_of(connect_once()), "WS connect: port " + std::to_string(gw.port()) +
                                          " is held by another user's program (uid " + std::to_string(::getuid() + 1) +
                                          "); the token was not sent");
  EXPECT_EQ(upgrades, 0);
  // Only the owner in the table changes, so the success that follows shows that the uid alone
  // caused the refusal.
  owner_is(::getuid());
  EXPECT_EQ(error_of(connect_once()), "<no error>");
  end_connection(*client);
  std::filesystem::remove_all(tables);
}

// A start that finds the port held by a program that is no gateway ends the connect with its
// reason, before a connection (and the token) goes to that port; a start that merely has trouble
// is logged and the connect goes on.
TEST(Handshake, AStartRefusedForAHeldPortEndsTheConnectWithItsReason) {
  std::atomic<int> upgrades{0};
  TestGateway gw([&](Peer& peer) {
    ++upgrades;
    if (accept_handshake(peer)) read_until_closed(peer);
  });
  auto client = new_client();
  EventLog events;
  gc::ConnectArgs args;
  args.url = gw.url();
  args.startup_wait_secs = 0;
  auto connect_with = [&](std::function<void()> start) {
    auto hooks = test_hooks(gw.port());
    // The hook's exception type decides the outcome: a core::CommandError ends the connect, while
    // the plain std::runtime_error used further down does not.
    hooks.ensure_gateway_running = std::move(start);
    return run<std::string>([=, emit = events.emitter()] { return gc::connect_gateway(client, args, emit, hooks); });
  };

  const std::string reason = "网关端口 18789 被其他程序占用（pid 42 (nc -l 18789)），网关未启动";
  // The reason must arrive unchanged, without the "WS connect: " prefix that connection failures
  // carry.
  EXPECT_EQ(error_of(connect_with([&] { throw core::CommandError(reason); })), reason);
  EXPECT_EQ(upgrades, 0);
  EXPECT_EQ(gc::get_connection_state(*client), "Error");
  // A copy taken before the second connect, which writes to the same log.
  const auto all = events.all();
  ASSERT_EQ(all.size(), 1u);
  EXPECT_EQ(all[0].name, "gateway:error");
  EXPECT_EQ(all[0].payload, reason);

  EXPECT_EQ(error_of(connect_with([] { throw std::runtime_error("spawn trouble"); })), "<no error>");
  // The counter runs over both connects, so 1 means that the refused start reached the gateway
  // zero times and the troubled one once.
  EXPECT_EQ(upgrades, 1);
  end_connection(*client);
}
