#include "gateway/connection/connection_task.h"

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/redirect_error.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/use_awaitable.hpp>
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
          std::chrono::steady_clock::duration write_limit)
      : alive(c->task_token()),
        ws(std::move(w)),
        outgoing(std::move(rx)),
        client(std::move(c)),
        emit(std::move(e)),
        connection(number),
        write_limit(write_limit),
        write_timer(ws->get_executor()) {}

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
  WsStreamPtr ws;
  OutgoingReceiver outgoing;
  std::shared_ptr<GatewayClient> client;
  Emitter emit;
  std::uint64_t connection;
  std::chrono::steady_clock::duration write_limit;
  asio::steady_timer write_timer;
  std::optional<std::chrono::steady_clock::time_point> writing_since;  // the write under way
  bool write_timer_armed = false;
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

asio::awaitable<void> read_loop(std::shared_ptr<Session> s) {
  beast::flat_buffer buffer;
  for (;;) {
    error_code ec;
    co_await s->ws->async_read(buffer, asio::redirect_error(asio::use_awaitable, ec));
    if (s->ended) co_return;  // the write side already ended the connection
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
        handle_gateway_event(std::move(*frame), s->emit, *s->client);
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
  // library's client settings, with an idle time-out and keep-alive pings, and the closing
  // handshake bounded.
  auto timeouts = websocket::stream_base::timeout::suggested(beast::role_type::client);
  timeouts.handshake_timeout = kCloseTimeout;
  timeouts.idle_timeout = idle_timeout;
  timeouts.keep_alive_pings = true;
  ws->set_option(timeouts);

  auto ex = ws->get_executor();
  auto s = std::make_shared<Session>(std::move(ws), std::move(outgoing), std::move(client), std::move(emit),
                                     connection, idle_timeout);
  asio::co_spawn(ex, read_loop(s), report);
  asio::co_spawn(ex, write_loop(s), report);
}

void handle_gateway_event(core::Json frame, const Emitter& emit, GatewayClient& client) {
  emit_quietly(emit, kEventFrame, frame);
  if (!frame.is_object()) return;
  const auto logger = log();

  if (auto it = frame.find("event");
      it != frame.end() && it->is_string() && logger->should_log(spdlog::level::debug)) {
    const auto& name = it->get_ref<const std::string&>();
    const bool known = std::find(kKnownEvents.begin(), kKnownEvents.end(), name) != kKnownEvents.end();
    if (known && frame.contains("payload"))
      logger->debug("Gateway event [{}]", name);
    else if (!known)
      logger->debug("Other event: {}", name);
  }

  auto type = frame.find("type");
  if (type == frame.end() || *type != "res") return;
  auto payload_it = frame.find("payload");
  if (auto id = frame.find("id"); id != frame.end() && id->is_string()) {
    const auto& key = id->get_ref<const std::string&>();
    if (auto reply = client.take_pending(key)) {
      reply->send(payload_it == frame.end() ? core::Json() : std::move(*payload_it));  // never blocks
      logger->debug("RPC response routed for id={}", key);
      return;
    }
  }
  if (logger->should_log(spdlog::level::debug))
    logger->debug("RPC response (unmatched): {}", payload_it == frame.end()
                                                      ? std::string("(no payload)")
                                                      : "payload " + clipped_for_log(frame_text(redact(*payload_it))));
}

}  // namespace gateway::connection
