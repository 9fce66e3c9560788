/*
 * Opens a WebSocket to a loopback gateway and introduces the client on it. One coroutine runs the
 * steps in sequence: a first message is awaited as the challenge, the connect request carrying the
 * token is sent, and the next message is returned as parsed JSON together with the open stream.
 * The address and port owner are checked before connecting, and must stay there, because the token
 * follows on that socket. After the upgrade each step sets two timers, the stream's own and a
 * later one in Watchdog that closes the socket.
 */
#include "gateway/connection/handshake.h"

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/redirect_error.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/beast/core/buffers_to_string.hpp>
#include <boost/beast/core/error.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/websocket/error.hpp>

#include <unistd.h>

#include <charconv>

#include "gateway/connection/frames.h"
#include "gateway/connection/port_owner.h"
#include "gateway/connection/ws_url.h"
#include "gateway/log.h"

namespace gateway::connection {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using asio::ip::tcp;
using boost::system::error_code;

// The peer may end with a close frame (closed) or just drop the TCP connection (eof); both are
// reported as a message that never came.
bool stream_ended(const error_code& ec) {
  return ec == websocket::error::closed || ec == asio::error::eof;
}

// Refuses a port on which another user's program listens: the connect request carries the token.
void check_port_owner(const WsEndpoint& ep, const std::filesystem::path& socket_tables) {
  unsigned port = 0;
  if (std::from_chars(ep.port.data(), ep.port.data() + ep.port.size(), port).ec != std::errc{} || port > 65535) return;
  const unsigned self = ::getuid();
  // One foreign listener is enough to refuse: for uid 1000, a list of 1000 and 0 throws on 0, so
  // root counts as another user too.
  for (unsigned uid : listener_uids(static_cast<unsigned short>(port), socket_tables)) {
    if (uid != self)
      throw AttemptError("WS connect: port " + ep.port + " is held by another user's program (uid " +
                         std::to_string(uid) + "); the token was not sent");
  }
}

// Opens the WebSocket: resolve (loopback results only), check the port's owner, connect, upgrade.
asio::awaitable<WsStreamPtr> open_socket(const WsEndpoint& ep, std::chrono::steady_clock::duration limit,
                                         const std::filesystem::path& socket_tables) {
  auto ex = co_await asio::this_coro::executor;
  auto ws = std::make_shared<WsStream>(ex);
  error_code ec;

  tcp::resolver resolver(ex);
  auto results = co_await resolver.async_resolve(ep.host, ep.port, asio::redirect_error(asio::use_awaitable, ec));
  if (ec) throw AttemptError("WS connect: " + ec.message());
  // A name may resolve to several addresses. Those outside loopback are dropped, and the attempt
  // fails here only when none is left.
  std::vector<tcp::endpoint> loopback;
  for (const auto& r : results) {
    if (r.endpoint().address().is_loopback()) loopback.push_back(r.endpoint());
  }
  if (loopback.empty()) throw AttemptError("WS connect: host \"" + ep.host + "\" is not a loopback address");
  check_port_owner(ep, socket_tables);

  auto& tcp_stream = beast::get_lowest_layer(*ws);
  // Set once for both connect and upgrade: with a limit of 10 s, a connect that takes 4 s leaves 6
  // s for the upgrade.
  tcp_stream.expires_after(limit);
  co_await tcp_stream.async_connect(loopback, asio::redirect_error(asio::use_awaitable, ec));
  if (ec) throw AttemptError("WS connect: " + ec.message());
  // Lets small frames go out without waiting to be merged. A failure here does not end the
  // attempt, since the upgrade overwrites ec.
  tcp_stream.socket().set_option(tcp::no_delay(true), ec);

  co_await ws->async_handshake(ep.host_header, ep.target, asio::redirect_error(asio::use_awaitable, ec));
  if (ec) throw AttemptError("WS connect: " + ec.message());
  tcp_stream.expires_never();
  co_return ws;
}

// Cuts the socket when a step overruns its limit by the closing grace, whatever the stream is
// doing then: the stream's own time-outs do not cover everything (after a protocol error it
// waits for the peer's close answer on the bare socket).
class Watchdog {
 public:
  Watchdog(WsStreamPtr ws, std::chrono::steady_clock::duration grace)
      : ws_(std::move(ws)), grace_(grace), timer_(ws_->get_executor()) {}
  // A wait still pending ends with an error and its handler returns early. This matters on success
  // too, when the stream lives on in the Attempt.
  ~Watchdog() { timer_.cancel(); }

  void arm(std::chrono::steady_clock::duration limit) {
    // With a limit of 10 s and a grace of 3 s this fires at 13 s, after the stream's own time-out
    // had its chance. Setting the expiry also cancels the previous step's wait.
    timer_.expires_after(limit + grace_);
    // The handler holds the stream and the flag rather than `this`, as it may run after the
    // Watchdog is gone.
    timer_.async_wait([ws = ws_, fired = fired_](error_code ec) {
      if (ec) return;
      *fired = true;
      error_code ignored;
      // Closing makes the pending read or write complete with an error, which resumes the
      // coroutine; the flag tells it that the cause was a time-out.
      beast::get_lowest_layer(*ws).socket().close(ignored);
    });
  }
  bool fired() const { return *fired_; }

 private:
  WsStreamPtr ws_;
  std::chrono::steady_clock::duration grace_;
  asio::steady_timer timer_;
  std::shared_ptr<bool> fired_ = std::make_shared<bool>(false);
};

}  // namespace

// The settings are taken by value so that they live in the coroutine across its suspensions;
// `client` must outlive the attempt.
core::Task<Attempt> handshake_attempt(HandshakeSettings settings, unsigned n, GatewayClient& client,
                                      HandshakeTimeouts timeouts) {
  log()->info("Connecting to Gateway: {} (attempt {})", loggable_url(settings.url), n);
  auto parsed = parse_gateway_url(settings.url);
  if (!parsed) throw AttemptError("WS connect: " + parsed.error().text);

  WsStreamPtr ws = co_await open_socket(*parsed, timeouts.open, settings.socket_tables);
  log()->info("WebSocket connected");
  // Nothing below takes this back: if the challenge or hello fails, the state stays Connected
  // until the caller changes it.
  client.set_state(ConnectionState::Connected);

  auto& tcp_stream = beast::get_lowest_layer(*ws);
  beast::flat_buffer buffer;
  error_code ec;
  Watchdog watchdog(ws, timeouts.close);

  // Challenge: any message counts.
  tcp_stream.expires_after(timeouts.challenge);
  watchdog.arm(timeouts.challenge);
  co_await ws->async_read(buffer, asio::redirect_error(asio::use_awaitable, ec));
  // Time-outs are tested first, because a socket cut by the watchdog also leaves an error in ec
  // that would otherwise be reported as a plain read failure.
  if (ec == beast::error::timeout || watchdog.fired()) throw AttemptError("Challenge timeout");
  if (stream_ended(ec)) throw AttemptError("No challenge received");
  if (ec) throw AttemptError("Challenge error: " + ec.message());
  log()->debug("Received challenge: {}",
               ws->got_text() ? loggable(beast::buffers_to_string(buffer.data())) : std::string());
  // Reads append to the buffer, so without this the hello would be parsed with the challenge in
  // front of it.
  buffer.consume(buffer.size());

  // Connect request.
  const std::string request =
      frame_text(request_frame(new_request_id(), "connect", connect_params(settings.token, settings.locale)));
  ws->text(true);
  tcp_stream.expires_after(timeouts.open);
  watchdog.arm(timeouts.open);
  co_await ws->async_write(asio::buffer(request), asio::redirect_error(asio::use_awaitable, ec));
  if (watchdog.fired()) throw AttemptError("Send error: timeout");
  if (ec) throw AttemptError("Send error: " + ec.message());
  log()->info("Sent connect request");

  // Hello: whatever arrives first.
  tcp_stream.expires_after(timeouts.hello);
  watchdog.arm(timeouts.hello);
  co_await ws->async_read(buffer, asio::redirect_error(asio::use_awaitable, ec));
  if (ec == beast::error::timeout || watchdog.fired()) throw AttemptError("Hello timeout");
  if (stream_ended(ec)) throw AttemptError("No hello response");
  if (ec) throw AttemptError("Hello error: " + ec.message());
  // Clears the hello deadline, which would otherwise go on to cut the reads of whoever takes over
  // the stream.
  tcp_stream.expires_never();
  if (!ws->got_text())
    throw AttemptError("Hello not text: binary message of " + std::to_string(buffer.size()) + " bytes");
  const std::string text = beast::buffers_to_string(buffer.data());
  log()->info("Received hello: {}", loggable(text));

  Attempt attempt;
  auto hello = core::parse_json(text);
  // Any valid JSON passes, a refusal by the gateway included; judging the hello is left to the
  // caller.
  if (!hello) throw AttemptError("Failed to parse hello: " + hello.error().text);
  attempt.hello = std::move(*hello);
  attempt.ws = std::move(ws);
  co_return attempt;
}

}  // namespace gateway::connection
