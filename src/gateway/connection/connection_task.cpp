#include "gateway/connection/connection_task.h"

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/redirect_error.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/beast/core/error.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/websocket/error.hpp>

#include <algorithm>
#include <array>
#include <chrono>
#include <optional>
#include <string_view>

#include "core/runtime.h"
#include "gateway/connection/frames.h"
#include "gateway/log.h"

namespace gateway::connection {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using boost::system::error_code;

constexpr auto kCloseTimeout = std::chrono::seconds(3);

constexpr std::array<std::string_view, 5> kKnownEvents = {"chat", "health", "presence", "session.ended",
                                                          "session.message"};

// Shared by the read loop and the write loop, both on the stream's strand; whichever ends the
// connection first decides how it ended. It tells the client and the page only while it is still
// the client's current connection.
struct Session {
  Session(WsStreamPtr w, OutgoingReceiver rx, std::shared_ptr<GatewayClient> c, Emitter e, std::uint64_t number,
          std::chrono::steady_clock::duration idle_limit)
      : alive(c->task_token()),
        ws(std::move(w)),
        outgoing(std::move(rx)),
        client(std::move(c)),
        emit(std::move(e)),
        connection(number),
        write_limit(idle_limit),
        write_timer(ws->get_executor()),
        idle_limit(idle_limit),
        idle_timer(ws->get_executor()),
        last_heard(std::chrono::steady_clock::now()) {}

  // True for the first caller only.
  bool finish() { return !std::exchange(ended, true); }

  void end(ConnectionState state, const char* event, const core::Json& payload) {
    if (client->set_state_if_current(connection, state))
      emit_quietly(emit, event, payload);
    else
      log()->debug("An earlier gateway connection ended ({})", event);
    outgoing.close();
  }

  void fail(const std::string& text) { end(ConnectionState::Error, kEventError, text); }

  // Released last, once everything that could emit is gone.
  std::shared_ptr<void> alive;
  // The gateway logger, looked up once for the connection rather than once per frame.
  std::shared_ptr<spdlog::logger> logger = log();
  WsStreamPtr ws;
  OutgoingReceiver outgoing;
  std::shared_ptr<GatewayClient> client;
  Emitter emit;
  std::uint64_t connection;
  std::chrono::steady_clock::duration write_limit;
  asio::steady_timer write_timer;
  std::optional<std::chrono::steady_clock::time_point> writing_since;  // the write under way
  bool write_timer_armed = false;
  std::chrono::steady_clock::duration idle_limit;
  asio::steady_timer idle_timer;
  std::chrono::steady_clock::time_point last_heard;  // the last frame read, a pong included
  std::optional<std::chrono::steady_clock::time_point> pinged_for;  // the silence a ping went out for
  std::chrono::steady_clock::time_point pong_due;  // after it: that silence ends the connection
  bool ping_in_flight = false;
  bool timed_out = false;  // the silence closed the socket: the read fails as a time-out
  bool ended = false;
};

// A write the gateway does not take within the limit ends the connection: the socket is closed,
// which fails the write and the pending read. One timer watches all writes without being set or
// cancelled per write (a frame is written per call): it wakes at the end of the limit of the write
// that was under way when it was set, and then looks at the write under way now.
void watch_write(const std::shared_ptr<Session>& s, std::chrono::steady_clock::time_point deadline) {
  s->write_timer_armed = true;
  s->write_timer.expires_at(deadline);
  s->write_timer.async_wait([weak = std::weak_ptr<Session>(s)](error_code ec) {
    auto s = weak.lock();
    if (!s) return;
    s->write_timer_armed = false;
    if (ec || s->ended || !s->writing_since) return;  // no write under way: set again by the next
    if (const auto due = *s->writing_since + s->write_limit; std::chrono::steady_clock::now() < due)
      return watch_write(s, due);
    s->finish();
    log()->error("Write error: write timeout");
    s->fail("write timeout");
    beast::get_lowest_layer(*s->ws).close();
  });
}

void begin_write(const std::shared_ptr<Session>& s) {
  s->writing_since = std::chrono::steady_clock::now();
  if (!s->write_timer_armed) watch_write(s, *s->writing_since + s->write_limit);
}

// A gateway that falls silent ends the connection: half the idle limit after the last frame a ping
// goes out, and when the other half passes without a frame too (its pong counts) the socket is
// closed, which fails the pending read with the stream's own time-out error. One timer watches the
// whole connection: it is set once per half limit, not once per frame read (the stream's own idle
// timer would be set anew, and its previous wait cancelled, on every read).
void watch_idle(const std::shared_ptr<Session>& s, std::chrono::steady_clock::time_point when) {
  s->idle_timer.expires_at(when);
  s->idle_timer.async_wait([weak = std::weak_ptr<Session>(s)](error_code ec) {
    auto s = weak.lock();
    if (!s || ec || s->ended) return;
    const auto now = std::chrono::steady_clock::now();
    const auto ping_at = s->last_heard + s->idle_limit / 2;
    if (now < ping_at) return watch_idle(s, ping_at);  // heard from since the last look
    if (s->pinged_for == s->last_heard) {               // this silence had its ping
      if (now < s->pong_due) return watch_idle(s, s->pong_due);
      s->timed_out = true;
      beast::get_lowest_layer(*s->ws).close();
      return;
    }
    if (!s->ping_in_flight) {  // one still waiting behind a write counts for this silence too
      s->ping_in_flight = true;
      s->ws->async_ping({}, [weak = std::weak_ptr<Session>(s)](error_code) {
        if (auto s = weak.lock()) s->ping_in_flight = false;
      });
    }
    s->pinged_for = s->last_heard;
    s->pong_due = now + s->idle_limit / 2;  // the other half, from the ping (late as it may be)
    watch_idle(s, s->pong_due);
  });
}

void start_idle_watch(const std::shared_ptr<Session>& s) {
  s->ws->control_callback([weak = std::weak_ptr<Session>(s)](websocket::frame_type, beast::string_view) {
    if (auto s = weak.lock()) s->last_heard = std::chrono::steady_clock::now();
  });
  watch_idle(s, s->last_heard + s->idle_limit / 2);
}

void handle_frame(core::Json frame, const Emitter& emit, GatewayClient& client, spdlog::logger& logger);

asio::awaitable<void> read_loop(std::shared_ptr<Session> s) {
  beast::flat_buffer buffer;
  for (;;) {
    error_code ec;
    co_await s->ws->async_read(buffer, asio::redirect_error(asio::use_awaitable, ec));
    if (s->ended) co_return;  // the write side already ended the connection
    if (ec && s->timed_out) ec = beast::error::timeout;
    if (!ec) s->last_heard = std::chrono::steady_clock::now();
    if (ec == websocket::error::closed) {
      s->finish();
      log()->info("Gateway closed connection");
      s->end(ConnectionState::Disconnected, kEventDisconnected, nullptr);
      co_return;
    }
    if (ec) {
      s->finish();
      log()->error("WebSocket error: {}", ec.message());
      s->fail(ec.message());
      co_return;
    }
    if (s->ws->got_text()) {
      const auto* text = static_cast<const char*>(buffer.data().data());  // a flat buffer is contiguous
      auto frame = core::parse_json(std::string_view(text, buffer.size()));
      if (frame)
        handle_frame(std::move(*frame), s->emit, *s->client, *s->logger);
      else
        log()->debug("Bad gateway frame dropped: {}", frame.error().text);
    }
    buffer.consume(buffer.size());
  }
}

asio::awaitable<void> write_loop(std::shared_ptr<Session> s) {
  for (;;) {
    auto text = s->outgoing.try_receive();  // without a suspension when frames are queued
    if (!text) text = co_await s->outgoing.receive();
    if (!text) break;  // closed: by the read side, or the last sender is gone
    if (s->ended) co_return;
    error_code ec;
    s->ws->text(true);
    begin_write(s);
    co_await s->ws->async_write(asio::buffer(*text), asio::redirect_error(asio::use_awaitable, ec));
    s->writing_since.reset();
    if (s->ended) co_return;  // the time-out or the read side ended the connection
    if (ec && s->timed_out) ec = beast::error::timeout;
    if (ec) {
      s->finish();
      log()->error("Write error: {}", ec.message());
      s->fail(ec.message());
      beast::get_lowest_layer(*s->ws).close();  // ends the pending read
      co_return;
    }
  }
  if (!s->finish()) co_return;
  // Disconnected or replaced by a newer connection: say goodbye (within the stream's closing
  // time-out) and close the socket.
  error_code ec;
  co_await s->ws->async_close(websocket::close_code::normal, asio::redirect_error(asio::use_awaitable, ec));
  beast::get_lowest_layer(*s->ws).close();
}

void report(std::exception_ptr e) {
  if (e) core::Runtime::report_uncaught(e);
}

}  // namespace

void start_connection_task(WsStreamPtr ws, OutgoingReceiver outgoing, std::shared_ptr<GatewayClient> client,
                           Emitter emit, std::uint64_t connection, std::chrono::steady_clock::duration idle_timeout) {
  // The stream's own time-outs from here on (the TCP layer's are off since the handshake): the
  // closing handshake bounded; silence is watched by the session (watch_idle).
  auto timeouts = websocket::stream_base::timeout::suggested(beast::role_type::client);
  timeouts.handshake_timeout = kCloseTimeout;
  timeouts.idle_timeout = websocket::stream_base::none();
  timeouts.keep_alive_pings = false;
  ws->set_option(timeouts);

  auto ex = ws->get_executor();
  auto s = std::make_shared<Session>(std::move(ws), std::move(outgoing), std::move(client), std::move(emit),
                                     connection, idle_timeout);
  start_idle_watch(s);
  asio::co_spawn(ex, read_loop(s), report);
  asio::co_spawn(ex, write_loop(s), report);
}

void handle_gateway_event(core::Json frame, const Emitter& emit, GatewayClient& client) {
  handle_frame(std::move(frame), emit, client, *log());
}

namespace {

void handle_frame(core::Json frame, const Emitter& emit, GatewayClient& client, spdlog::logger& logger) {
  emit_quietly(emit, kEventFrame, frame);
  if (!frame.is_object()) return;

  if (auto it = frame.find("event");
      it != frame.end() && it->is_string() && logger.should_log(spdlog::level::debug)) {
    const auto& name = it->get_ref<const std::string&>();
    const bool known = std::find(kKnownEvents.begin(), kKnownEvents.end(), name) != kKnownEvents.end();
    if (known && frame.contains("payload"))
      logger.debug("Gateway event [{}]", name);
    else if (!known)
      logger.debug("Other event: {}", name);
  }

  auto type = frame.find("type");
  if (type == frame.end() || *type != "res") return;
  auto payload_it = frame.find("payload");
  if (auto id = frame.find("id"); id != frame.end() && id->is_string()) {
    const auto& key = id->get_ref<const std::string&>();
    if (auto reply = client.take_pending(key)) {
      reply->send(payload_it == frame.end() ? core::Json() : std::move(*payload_it));  // never blocks
      logger.debug("RPC response routed for id={}", key);
      return;
    }
  }
  if (logger.should_log(spdlog::level::debug))
    logger.debug("RPC response (unmatched): {}", payload_it == frame.end()
                                                      ? std::string("(no payload)")
                                                      : "payload " + clipped_for_log(frame_text(redact(*payload_it))));
}

}  // namespace

}  // namespace gateway::connection
