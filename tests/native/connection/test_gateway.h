#pragma once
// An in-process WebSocket gateway for the tests: listens on a free loopback port and hands every
// accepted connection to the test's script, run on a thread of its own with blocking calls, so
// a script can answer, stay silent, close, drop the TCP connection or stop reading at will.
#include <utility>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/websocket/stream.hpp>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "core/json.h"

namespace connection_test {

class Peer {
 public:
  explicit Peer(boost::asio::ip::tcp::socket socket);
  bool accept();  // the WebSocket upgrade
  void send_text(const std::string& text);
  void send_json(const core::Json& frame) { send_text(frame.dump()); }
  void send_binary(const std::string& bytes);
  // The next data message's text; nothing once the client closed or the connection failed.
  std::optional<std::string> read();
  std::optional<core::Json> read_json();
  void close();  // a close frame, then wait for the client's answer
  void drop();   // end the TCP connection without a close frame
  // Called for every ping, pong or close frame that a read() meets (pings are answered anyway).
  void on_control(std::function<void(boost::beast::websocket::frame_type)> seen);
  unsigned number = 0;  // 1 for the first WebSocket connection the gateway accepted
  int fd() { return ws_.next_layer().native_handle(); }

 private:
  boost::beast::websocket::stream<boost::asio::ip::tcp::socket> ws_;
};

using Script = std::function<void(Peer&)>;

class TestGateway {
 public:
  explicit TestGateway(Script script);
  ~TestGateway();
  unsigned short port() const { return port_; }
  std::string url() const { return "ws://127.0.0.1:" + std::to_string(port_); }

 private:
  void accept_next();
  boost::asio::io_context io_;
  boost::asio::ip::tcp::acceptor acceptor_;
  Script script_;
  unsigned short port_ = 0;
  std::atomic<unsigned> upgraded_{0};  // WebSocket upgrades (port probes do not count)
  std::thread io_thread_;
  std::mutex m_;
  std::vector<std::thread> peers_;
  std::set<int> open_fds_;  // shut down on destruction so blocked scripts return
};

// The usual start of a script: challenge, then the connect request (nothing on failure).
std::optional<core::Json> take_connect_request(Peer& peer);
// take_connect_request, then an ok hello.
std::optional<core::Json> accept_handshake(Peer& peer);

}  // namespace connection_test
