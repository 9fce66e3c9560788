/*
 * Checks the parts of the connection code that work without a socket: request frames and ids,
 * connect parameters, log masking, URL parsing and the client's state. The tests call these
 * functions directly, mostly over tables of inputs and exact results, and share no state, so they
 * can run in any order.
 */
#include <gtest/gtest.h>

#include "core/text.h"

#include <regex>

#include "gateway/connection/connection_state.h"
#include "gateway/connection/frames.h"
#include "gateway/connection/gateway_client.h"
#include "gateway/connection/rpc.h"
#include "gateway/connection/ws_url.h"

namespace gc = gateway::connection;

TEST(Frames, RequestFrameIsCompactAndKeepsNullParams) {
  // The keys come out in alphabetical order, not in the order a frame is described, and null
  // params are written out instead of being left off.
  EXPECT_EQ(gc::frame_text(gc::request_frame("id-1", "agents.list", nullptr)),
            R"({"id":"id-1","method":"agents.list","params":null,"type":"req"})");
}

// Holds two routes to the same bytes together: request_text, given the three parts, and
// frame_text, given the whole frame object. A change in key order, escaping or number format on
// one side alone fails here.
TEST(Frames, RequestTextIsTheCompactFrameByteForByte) {
  struct Case {
    const char* name;
    std::string id;
    std::string method;
    core::Json params;
  };
  // The odd strings are where two writers could drift apart. JSON must escape quotes, backslashes
  // and bytes below 0x20, but not 0x7f. The byte 0xff never occurs in UTF-8, and 0xc3 opens a
  // two-byte character that is cut short here; both routes must treat these alike and not throw.
  const Case cases[] = {
      {"plain", "0f8e2c1a-1b2c-4d3e-8f90-123456789abc", "chat.send", {{"text", "hi"}, {"agentId", "main"}}},
      {"null params", "id-1", "agents.list", nullptr},
      {"empty object", "id-2", "health", core::Json::object()},
      {"array and scalars", "id-3", "x", core::Json::array({1, 2.5, true, "s"})},
      {"quote and backslash in the method", "id-4", "a\"b\\c", "p"},
      {"control characters", "id\t5", "line\nbreak\x01", {{"k", "v\x1f"}}},
      {"non-ASCII", "id-6", "方法.名", {{"文本", "汐朵"}}},
      {"invalid UTF-8", "id-7", std::string("bad\xff\xfe"), std::string("bad\xc3")},
      {"delete character", "id-8", "del\x7f", nullptr},
      {"empty strings", "", "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(gc::request_text(c.id, c.method, c.params),
              gc::frame_text(gc::request_frame(c.id, c.method, c.params)));
  }
}

TEST(Frames, RequestIdsAreFreshVersion4Uuids) {
  // The 4 opening the third group is the UUID version, and 8, 9, a or b opening the fourth marks
  // the variant. regex_match needs the whole string to fit, so braces or capitals would fail.
  const std::regex v4("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}");
  const auto a = gc::new_request_id();
  const auto b = gc::new_request_id();
  EXPECT_TRUE(std::regex_match(a, v4)) << a;
  EXPECT_TRUE(std::regex_match(b, v4)) << b;
  // Answers find their callers by id, so a repeated id could wake the wrong call.
  EXPECT_NE(a, b);
}

TEST(Frames, ConnectParamsCarryTheTokenEvenWhenEmpty) {
  const auto p = gc::connect_params("", "zh-CN");
  // One name-value pair in braces makes an object, so an empty token must still give {"token":""}
  // and not a missing auth.
  EXPECT_EQ(p["auth"], (core::Json{{"token", ""}}));
  EXPECT_EQ(p["minProtocol"], 3);
  EXPECT_EQ(p["maxProtocol"], 4);
  EXPECT_EQ(p["client"], (core::Json{{"id", "gateway-client"}, {"version", "1.0.0"}, {"platform", "linux"}, {"mode", "backend"}}));
  EXPECT_EQ(p["role"], "operator");
  // A braced list of plain strings makes a JSON array, and its order counts in the comparison.
  EXPECT_EQ(p["scopes"], (core::Json{"operator.read", "operator.write", "operator.admin"}));
  // Comparison includes the JSON type: an empty array, an empty object and null all differ, so
  // each of these fields must have the right kind of emptiness.
  EXPECT_EQ(p["caps"], core::Json::array());
  EXPECT_EQ(p["commands"], core::Json::array());
  EXPECT_EQ(p["permissions"], core::Json::object());
  EXPECT_EQ(p["locale"], "zh-CN");
  EXPECT_EQ(p["userAgent"], "tidaro-desktop/1.0.0");
}

TEST(Frames, LoggedFramesHideSecrets) {
  // The secrets sit at different depths, one of them inside an array, so masking only the top
  // level would not pass.
  const std::string text =
      R"({"params":{"auth":{"token":"t0ps3cret"},"apiKey":"sk-123","nested":[{"password":"pw"}],"name":"ok"}})";
  const std::string logged = gc::loggable(text);
  for (const char* secret : {"t0ps3cret", "sk-123", "\"pw\""}) EXPECT_EQ(logged.find(secret), std::string::npos) << secret;
  // An ordinary field must survive, otherwise hiding everything would pass too.
  EXPECT_NE(logged.find("\"name\":\"ok\""), std::string::npos);
}

// Whatever a gateway sends, what reaches the log is a few kilobytes at most, cut on a character
// boundary; a URL's user name and password never reach it.
TEST(Frames, LoggedTextsAreBoundedAndUrlsMasked) {
  // Three kinds of oversized input: valid JSON with one huge string, text that is no JSON, and
  // arrays nested 100,000 deep, which would strain any code that recurses once per level.
  const std::string big_json = R"({"type":"res","ok":true,"payload":{"text":")" + std::string(15'000'000, 'x') + "\"}}";
  const std::string big_text = "汐" + std::string(15'000'000, 'y');
  const std::string deep = std::string(100'000, '[') + std::string(100'000, ']');
  for (const std::string* text : {&big_json, &big_text, &deep}) {
    const std::string logged = gc::loggable(*text);
    // The result may pass the limit by at most 16 bytes.
    EXPECT_LE(logged.size(), gc::kMaxLoggedBytes + 16);
    EXPECT_TRUE(core::is_valid_utf8(logged));
  }
  // The input starts with "type" but the log starts with "ok": the frame is logged with its keys
  // sorted, not as a copy of the received text.
  EXPECT_EQ(gc::loggable(big_json).rfind(R"({"ok":true,"payload":{"text":"xxx)", 0), 0u);

  // The mask covers everything up to the last @ before the path, so "a@b@" becomes a single
  // "***@". An @ after the first slash belongs to the path and stays, as does text that is no URL.
  const std::pair<std::string, std::string> urls[] = {
      {"ws://user:pa55@127.0.0.1:18789/x", "ws://***@127.0.0.1:18789/x"},
      {"ws://tok@localhost", "ws://***@localhost"},
      {"ws://a@b@127.0.0.1:1?q=1", "ws://***@127.0.0.1:1?q=1"},
      {"ws://127.0.0.1:18789/a@b", "ws://127.0.0.1:18789/a@b"},
      {"ws://127.0.0.1:18789", "ws://127.0.0.1:18789"},
      {"not a url @ all", "not a url @ all"},
  };
  for (const auto& [url, logged] : urls) EXPECT_EQ(gc::loggable_url(url), logged);
}

TEST(GatewayUrl, OnlyPlainWebSocketToLoopbackIsAccepted) {
  struct Case {
    std::string url;
    bool accepted;
    std::string target;
  };
  const Case cases[] = {
      {"ws://127.0.0.1:18789", true, "/"},
      {"ws://localhost:18789/gw?x=1", true, "/gw?x=1"},
      {"ws://127.8.9.10:1", true, "/"},
      {"ws://[::1]:18789", true, "/"},
      {"wss://127.0.0.1:18789", false, ""},
      {"http://127.0.0.1:18789", false, ""},
      {"ws://example.com:18789", false, ""},
      {"ws://10.0.0.1:18789", false, ""},
      {"ws://127.0.0.1.example.com:18789", false, ""},
      {"ws://0.0.0.0:18789", false, ""},
      {"", false, ""},
      {"not a url", false, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url);
    auto r = gc::parse_gateway_url(c.url);
    // Has to be an ASSERT, as reading the target below needs a parsed result.
    ASSERT_EQ(r.has_value(), c.accepted);
    if (c.accepted) {
      EXPECT_EQ(r->target, c.target);
    }
  }
}

TEST(GatewayUrl, EndpointOfAnAcceptedUrl) {
  struct Case {
    std::string url, host, port, target, host_header;
  };
  const Case cases[] = {
      {"ws://127.0.0.1:18789", "127.0.0.1", "18789", "/", "127.0.0.1:18789"},
      {"WS://LOCALHOST/gw/?a=1&b=%20#frag", "localhost", "80", "/gw/?a=1&b=%20", "localhost"},
      {"ws://127.0.0.1:80", "127.0.0.1", "80", "/", "127.0.0.1:80"},
      {"ws://[::1]:18789/a/../b", "::1", "18789", "/b", "[::1]:18789"},
      {"ws://[::ffff:127.0.0.1]:1", "::ffff:127.0.0.1", "1", "/", "[::ffff:127.0.0.1]:1"},
      {"ws://[::1%25lo]:2", "::1", "2", "/", "[::1]:2"},
      {"ws://user:pw@127.0.0.1:3", "127.0.0.1", "3", "/", "127.0.0.1:3"},
      {"ws://2130706433:4", "127.0.0.1", "4", "/", "127.0.0.1:4"},
      {"ws://127.1:5", "127.0.0.1", "5", "/", "127.0.0.1:5"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url);
    auto r = gc::parse_gateway_url(c.url);
    ASSERT_TRUE(r) << r.error().text;
    const auto& ep = *r;
    EXPECT_EQ(ep.host, c.host);
    EXPECT_EQ(ep.port, c.port);
    EXPECT_EQ(ep.target, c.target);
    EXPECT_EQ(ep.host_header, c.host_header);
  }
}

TEST(GatewayUrl, WhyAUrlIsRefused) {
  const std::pair<std::string, std::string> cases[] = {
      {"", "invalid URL: not an absolute URL"},
      {"not a url", "invalid URL: not an absolute URL"},
      {"ws://", "invalid URL: no host part in the URL"},
      {"ws:127.0.0.1", "invalid URL: no host part in the URL"},
      {"ws://127.0.0.1:99999", "invalid URL: port number was not a decimal number between 0 and 65535"},
      {"ws://[::1", "invalid URL: bad host name"},
      {"ws://127.0.0.1:1/a b", "invalid URL: malformed input"},
      {"wss://127.0.0.1:18789", "unsupported URL scheme \"wss\": only ws:// is allowed"},
      {"HTTP://127.0.0.1:18789", "unsupported URL scheme \"http\": only ws:// is allowed"},
      {"ws://10.0.0.1:18789", "host \"10.0.0.1\" is not a loopback address"},
      {"ws://127.0.0.1.:18789", "host \"127.0.0.1.\" is not a loopback address"},
      {"ws://127.0.0.1@example.com:18789", "host \"example.com\" is not a loopback address"},
      {"ws://[fe80::1%25lo]:18789", "host \"fe80::1\" is not a loopback address"},
  };
  for (const auto& [url, why] : cases) {
    SCOPED_TRACE(url);
    auto r = gc::parse_gateway_url(url);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().text, why);
  }
}

TEST(GatewayClient, NewClientIsDisconnectedWithEmptySlots) {
  // The callable supplies the token; an empty answer still gives usable parameters with the
  // default URL and locale.
  auto client = gc::make_gateway_client([] { return std::string(); });
  EXPECT_EQ(gc::get_connection_state(*client), "Disconnected");
  EXPECT_FALSE(client->outgoing_sender().has_value());
  EXPECT_FALSE(client->command_sender().has_value());
  const auto params = client->params();
  EXPECT_EQ(params.url, "ws://127.0.0.1:18789");
  EXPECT_EQ(params.token, "");
  EXPECT_EQ(params.locale, "zh-CN");
  EXPECT_EQ(gc::make_gateway_client([] { return std::string("tok"); })->params().token, "tok");
}

TEST(GatewayClient, StateNamesAndDiagnostics) {
  using S = gc::ConnectionState;
  const std::pair<S, const char*> cases[] = {{S::Disconnected, "Disconnected"}, {S::Connecting, "Connecting"},
                                             {S::Connected, "Connected"},       {S::Authenticating, "Authenticating"},
                                             {S::Authenticated, "Authenticated"}, {S::Error, "Error"}};
  // One client serves all rows, so each state must fully replace the one before.
  gc::GatewayClient client;
  for (auto [state, name] : cases) {
    client.set_state(state);
    EXPECT_EQ(gc::get_connection_state(client), name);
    // Setting a state records no error text, so lastError stays null even for Error.
    EXPECT_EQ(gc::get_gateway_diag(client), (core::Json{{"state", name}, {"lastError", nullptr}}));
  }
}

TEST(GatewayClient, DisconnectTwiceAnswersDisconnected) {
  gc::GatewayClient client;
  // Starting from Error shows that disconnecting resets the state even when there is no connection
  // to close.
  client.set_state(gc::ConnectionState::Error);
  EXPECT_EQ(gc::disconnect_gateway(client), "disconnected");
  EXPECT_EQ(gc::disconnect_gateway(client), "disconnected");
  EXPECT_EQ(gc::get_connection_state(client), "Disconnected");
}
