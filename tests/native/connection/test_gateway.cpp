/*
 * Runs a test's script against each WebSocket client that connects to a loopback port. One thread
 * drives the io_context and only accepts; every accepted socket moves to a thread of its own,
 * where the upgrade, the script and all blocking reads and writes happen. The mutex guards the
 * thread list and the set of open descriptors, which these threads share. Destruction ends
 * accepting first, then shuts down the open sockets to wake blocked scripts, and joins their
 * threads last.
 */
#include "test_gateway.h"

#include <boost/beast/core/buffers_to_string.hpp>
#include <boost/beast/core/flat_buffer.hpp>

#include <sys/socket.h>

namespace connection_test {

namespace asio = boost::asio;
namespace beast = boost::beast;
using asio::ip::tcp;

Peer::Peer(tcp::socket socket) : ws_(std::move(socket)) {
  boost::system::error_code ec;
  ws_.next_layer().set_option(tcp::no_delay(true), ec);  // answers leave at once, like a real gateway's
}

bool Peer::accept() {
  boost::system::error_code ec;
  ws_.accept(ec);
  return !ec;
}

void Peer::send_text(const std::string& text) {
  boost::system::error_code ec;
  ws_.text(true);
  ws_.write(asio::buffer(text), ec);
}

void Peer::send_binary(const std::string& bytes) {
  boost::system::error_code ec;
  ws_.binary(true);
  ws_.write(asio::buffer(bytes), ec);
}

std::optional<std::string> Peer::read() {
  beast::flat_buffer buffer;
  boost::system::error_code ec;
  ws_.read(buffer, ec);
  if (ec) return std::nullopt;
  return beast::buffers_to_string(buffer.data());
}

std::optional<core::Json> Peer::read_json() {
  auto text = read();
  if (!text) return std::nullopt;
  // Invalid JSON gives a discarded value instead of an exception, so a filled optional does not
  // prove that the text parsed.
  return core::Json::parse(*text, nullptr, false);
}

void Peer::close() {
  boost::system::error_code ec;
  ws_.close(beast::websocket::close_code::normal, ec);
  // Drain until the client's close answer arrives.
  beast::flat_buffer buffer;
  while (!ec) ws_.read(buffer, ec);
}

void Peer::on_control(std::function<void(beast::websocket::frame_type)> seen) {
  ws_.control_callback([seen = std::move(seen)](beast::websocket::frame_type kind, beast::string_view) { seen(kind); });
}

void Peer::drop() {
  boost::system::error_code ec;
  ws_.next_layer().shutdown(tcp::socket::shutdown_both, ec);
}

TestGateway::TestGateway(Script script)
    : acceptor_(io_, tcp::endpoint(asio::ip::make_address("127.0.0.1"), 0)), script_(std::move(script)) {
  port_ = acceptor_.local_endpoint().port();
  accept_next();
  io_thread_ = std::thread([this] { io_.run(); });
}

void TestGateway::accept_next() {
  acceptor_.async_accept([this](boost::system::error_code ec, tcp::socket socket) {
    if (ec) return;
    {
      std::lock_guard lock(m_);
      open_fds_.insert(socket.native_handle());
      peers_.emplace_back([this, s = std::move(socket)]() mutable {
        Peer peer(std::move(s));
        if (peer.accept()) {
          peer.number = ++upgraded_;
          script_(peer);
        }
        std::lock_guard lock(m_);
        // The lock is released before peer is destroyed, so the descriptor leaves the set while
        // still open. The destructor can therefore never shut down a number that the system has
        // reused.
        open_fds_.erase(peer.fd());
      });
    }
    accept_next();
  });
}

TestGateway::~TestGateway() {
  asio::post(io_, [this] { acceptor_.close(); });
  io_.stop();
  // After this join no new connection can be added, so the list taken below is complete.
  io_thread_.join();
  std::vector<std::thread> peers;
  {
    std::lock_guard lock(m_);
    for (int fd : open_fds_) ::shutdown(fd, SHUT_RDWR);
    // Moved out so that the joins run without the mutex, which each script thread needs to remove
    // its descriptor.
    peers.swap(peers_);
  }
  for (auto& t : peers) t.join();
}

std::optional<core::Json> take_connect_request(Peer& peer) {
  peer.send_json({{"type", "event"}, {"event", "connect.challenge"}, {"payload", {{"nonce", "n-1"}}}});
  return peer.read_json();
}

std::optional<core::Json> accept_handshake(Peer& peer) {
  auto req = take_connect_request(peer);
  if (!req) return std::nullopt;
  peer.send_json({{"type", "res"}, {"id", (*req)["id"]}, {"ok", true}, {"payload", {{"protocol", 3}}}});
  return req;
}

}  // namespace connection_test
