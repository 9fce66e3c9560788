// chat_with_agent against a small local HTTP server that answers one scripted response.
#include <gtest/gtest.h>

#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http.hpp>

#include <cstdlib>
#include <future>
#include <thread>

#include "core/command.h"
#include "gateway/connection/chat.h"
#include "gateway/connection/gateway_client.h"

namespace gc = gateway::connection;
namespace asio = boost::asio;
namespace http = boost::beast::http;
using asio::ip::tcp;

namespace {

// What the server received in its one request, for the tests to compare.
struct Seen {
  std::string target, authorization, body;
};

// Answers the first request with `status` and `body`, then stops.
class OneShotHttp {
 public:
  // Port 0 lets the system choose a free port. The acceptor is already listening before the thread
  // starts, so a client can connect at once.
  OneShotHttp(unsigned status, std::string body)
      : acceptor_(io_, tcp::endpoint(asio::ip::make_address("127.0.0.1"), 0)) {
    thread_ = std::thread([this, status, body = std::move(body)] {
      boost::system::error_code ec;
      tcp::socket socket(io_);
      acceptor_.accept(socket, ec);
      // The promise is fulfilled even when accept fails, so seen() gets an empty record instead of
      // blocking.
      if (ec) return seen_.set_value({});
      boost::beast::flat_buffer buffer;
      http::request<http::string_body> req;
      http::read(socket, buffer, req, ec);
      // Published before the answer is written, so the record is ready by the time the client has
      // its reply.
      seen_.set_value({std::string(req.target()), std::string(req[http::field::authorization]), req.body()});
      // 11 is Beast's notation for HTTP/1.1.
      http::response<http::string_body> res{static_cast<http::status>(status), 11};
      res.body() = body;
      // Sets the Content-Length from the body, which tells the client where the answer ends, also
      // when it is empty.
      res.prepare_payload();
      http::write(socket, res, ec);
      socket.shutdown(tcp::socket::shutdown_both, ec);
    });
  }
  // The thread uses the members, so it must be joined before they are destroyed.
  ~OneShotHttp() {
    boost::system::error_code ec;
    if (thread_.joinable()) {
      // Unblock an accept that never got a client.
      tcp::socket poke(io_);
      // If accept is still waiting, this connection releases it, and closing without a request
      // then ends the read. If the request was already served, the result is ignored.
      poke.connect(acceptor_.local_endpoint(), ec);
      poke.close(ec);
      thread_.join();
    }
  }
  std::string base_url() const { return "http://127.0.0.1:" + std::to_string(acceptor_.local_endpoint().port()); }
  // Blocks until a request has been recorded. It can be called once per server, since a promise
  // hands out its future a single time.
  Seen seen() { return seen_.get_future().get(); }

 private:
  asio::io_context io_;
  tcp::acceptor acceptor_;
  std::promise<Seen> seen_;
  std::thread thread_;
};

// Folds both outcomes into one string for the tables: a reply gets the "reply: " prefix, so it
// cannot be confused with an error text, which is returned as it is.
std::string chat(const std::string& base, const std::string& agent, const std::string& token = "tok") {
  gc::ChatEndpoint ep;
  ep.base_url = base;
  ep.read_token = [token] { return token; };
  try {
    return "reply: " + gc::chat_with_agent(agent, "你好", ep);
  } catch (const core::CommandError& e) {
    return e.what();
  }
}

}  // namespace

TEST(ChatWithAgent, AnswersTable) {
  struct Case {
    unsigned status;
    std::string body;
    std::string expected;  // exact, or its beginning when prefix is set
    bool prefix = false;
  };
  // With status 200 the body decides: no choices, a missing message, a repeated key and broken
  // JSON each have their own message. Any other status here is reported with its reason and the
  // raw body, so an empty body leaves the text ending in " - ".
  const Case cases[] = {
      {200, R"({"choices":[{"message":{"role":"assistant","content":"在的"}}]})", "reply: 在的"},
      {200, R"({"choices":[]})", "No response choices"},
      {200, R"({"choices":[{"index":0}]})", "解析响应失败: missing field `message`"},
      {200, R"({"choices":[{"message":{"content":"a","content":"b"}}]})", "解析响应失败: duplicate field `content`"},
      {200, "not json", "解析响应失败: ", true},
      {401, "bad token", "Gateway 错误: 401 Unauthorized - bad token"},
      {500, "", "Gateway 错误: 500 Internal Server Error - "},
      {404, "no such route", "Gateway 错误: 404 Not Found - no such route"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.body);
    // The server answers a single request, so each case needs a new one.
    OneShotHttp server(c.status, c.body);
    const std::string got = chat(server.base_url(), "main");
    if (c.prefix)
      EXPECT_EQ(got.rfind(c.expected, 0), 0u) << got;
    else
      EXPECT_EQ(got, c.expected);
  }
}

TEST(ChatWithAgent, SendsPrefixedModelAndBearerToken) {
  // The prefix is added without checking for one already there, so "openclaw/main" is sent as
  // "openclaw/openclaw/main".
  const std::pair<std::string, std::string> agents[] = {{"main", "openclaw/main"},
                                                        {"openclaw/main", "openclaw/openclaw/main"}};
  for (const auto& [agent, model] : agents) {
    OneShotHttp server(200, R"({"choices":[{"message":{"content":"ok"}}]})");
    EXPECT_EQ(chat(server.base_url(), agent), "reply: ok");
    const Seen seen = server.seen();
    EXPECT_EQ(seen.target, "/v1/chat/completions");
    EXPECT_EQ(seen.authorization, "Bearer tok");
    // Compared as text, which fixes the key order as well as the content.
    EXPECT_EQ(seen.body, R"({"model":")" + model + R"(","messages":[{"role":"user","content":"你好"}]})");
  }
}

TEST(ChatWithAgent, UnreachableGatewayAndUnsafeTokensFailToConnect) {
  // Nothing is expected to listen on port 1, so the connection fails. Only the start of the
  // message is compared, because the rest describes the system error.
  EXPECT_EQ(chat("http://127.0.0.1:1", "main").rfind("无法连接 Gateway: ", 0), 0u);
  // A working server is up, so the failure below must come from the token and not from the
  // connection.
  OneShotHttp server(200, "{}");
  // A CR LF inside the token would end the Authorization line and begin another header, so a token
  // with control characters is refused.
  EXPECT_EQ(chat(server.base_url(), "main", "tok\r\nX-Evil: 1"),
            "无法连接 Gateway: gateway token contains control characters");
}

// The gateway is local: a proxy named in the environment is never asked to reach it.
TEST(ChatWithAgent, GoesStraightToTheGatewayWhateverTheProxySettings) {
  const char* names[] = {"http_proxy", "HTTP_PROXY", "all_proxy", "ALL_PROXY"};
  // The proxy address is one where a connection fails, so a request sent through it could not
  // return the reply expected below.
  for (const char* name : names) setenv(name, "http://127.0.0.1:1", 1);
  // An exemption set outside the test could bypass the proxy by itself and hide whether the client
  // ignores these settings.
  unsetenv("no_proxy");
  unsetenv("NO_PROXY");
  OneShotHttp server(200, R"({"choices":[{"message":{"content":"ok"}}]})");
  const std::string got = chat(server.base_url(), "main");
  // The environment belongs to the whole process, so the names are cleared before the check, ahead
  // of the tests that run later.
  for (const char* name : names) unsetenv(name);
  EXPECT_EQ(got, "reply: ok");
}

TEST(LocalChannels, AnswerNotConnectedWithoutACommandChannel) {
  gc::GatewayClient client;
  // The state alone is not enough: even when marked Authenticated, a client without a command
  // channel answers "not connected".
  for (auto state : {gc::ConnectionState::Disconnected, gc::ConnectionState::Authenticated}) {
    client.set_state(state);
    try {
      gc::get_channels(client);
      // Reached only if nothing was thrown; it records the failure and lets the remaining checks
      // run.
      ADD_FAILURE() << "get_channels answered";
    } catch (const core::CommandError& e) {
      EXPECT_STREQ(e.what(), "not connected");
    }
    try {
      gc::send_message(client, "c", "hello");
      ADD_FAILURE() << "send_message answered";
    } catch (const core::CommandError& e) {
      EXPECT_STREQ(e.what(), "not connected");
    }
  }
}
