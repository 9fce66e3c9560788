#include "gateway/connection/connect.h"

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/redirect_error.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>

#include "core/command.h"
#include "core/runtime.h"
#include "core/text.h"
#include "gateway/connection/connection_task.h"
#include "gateway/connection/frames.h"
#include "gateway/connection/hello.h"
#include "gateway/log.h"

namespace gateway::connection {
namespace {

namespace asio = boost::asio;
using asio::ip::tcp;

// The runtime's single task thread already runs one handler at a time, so its executor serves as
// the connection's strand; an Asio strand on top would only add a queue and a hop per handler.
asio::any_io_executor connection_strand(const asio::any_io_executor& ex) {
  auto& runtime_io = core::Runtime::get().io();
  if (core::Runtime::kTaskThreads == 1 && &asio::query(ex, asio::execution::context) == &runtime_io)
    return ex;
  return asio::make_strand(ex);
}

asio::awaitable<void> sleep_for(std::chrono::steady_clock::duration d) {
  asio::steady_timer timer(co_await asio::this_coro::executor, d);
  boost::system::error_code ec;
  co_await timer.async_wait(asio::redirect_error(asio::use_awaitable, ec));
}

// One probe a second until the port accepts or the limit is reached; never fails.
asio::awaitable<void> wait_for_port(unsigned short port, std::uint64_t limit,
                                    std::chrono::steady_clock::duration interval) {
  auto ex = co_await asio::this_coro::executor;
  const tcp::endpoint target(asio::ip::make_address_v4("127.0.0.1"), port);
  for (std::uint64_t count = 0;; ++count) {
    tcp::socket probe(ex);
    boost::system::error_code ec;
    co_await probe.async_connect(target, asio::redirect_error(asio::use_awaitable, ec));
    if (!ec) {
      probe.close(ec);
      co_return;
    }
    if (count >= limit) {
      log()->warn("gateway 未在 {} 秒内监听 {}，继续尝试连接（由外层重连兜底）", limit, port);
      co_return;
    }
    co_await sleep_for(interval);
  }
}

}  // namespace

core::Task<std::string> connect_gateway(std::shared_ptr<GatewayClient> client, ConnectArgs args, Emitter emit,
                                        ConnectHooks hooks) {
  auto hold = co_await client->connect_gate().enter();

  // 1. Settings.
  {
    ConnectionParams params = client->params();
    if (args.url) params.url = *args.url;
    if (args.token) {
      std::string token(core::trim(*args.token));
      if (!token.empty()) params.token = std::move(token);
    }
    client->set_params(std::move(params));
  }
  // 2. Already connected.
  if (client->state() == ConnectionState::Authenticated) co_return "already connected";

  // 3. Snapshot.
  const ConnectionParams snapshot = client->params();
  const HandshakeSettings settings{snapshot.url, snapshot.token, snapshot.locale, hooks.socket_tables};

  // 4-6. Gateway process and port. From here on an earlier connection's task ends quietly.
  client->begin_connection(ConnectionState::Connecting);
  std::string failure;
  if (hooks.ensure_gateway_running) {
    try {
      co_await core::blocking(hooks.ensure_gateway_running);
    } catch (const core::CommandError& e) {
      failure = e.what();  // the port is not the gateway's: nothing is sent to it
    } catch (const std::exception& e) {
      log()->warn("connect_gateway: ensure_gateway_running failed: {}", e.what());
    }
  }
  if (failure.empty())
    co_await wait_for_port(hooks.probe_port, args.startup_wait_secs.value_or(kDefaultStartupWaitSecs),
                           hooks.probe_interval);

  // 7. Handshake attempts, each on a strand of its own that the connection then keeps.
  const auto ex = co_await asio::this_coro::executor;
  Attempt attempt;
  for (std::uint32_t n = 1; failure.empty(); ++n) {
    // Named, not a temporary of the co_await expression: GCC 12 destroys such temporaries twice.
    auto run_attempt = [settings, n, client, timeouts = hooks.timeouts]() {
      return handshake_attempt(settings, n, *client, timeouts);
    };
    const auto strand = connection_strand(ex);
    try {
      attempt = co_await asio::co_spawn(strand, std::move(run_attempt), asio::use_awaitable);
    } catch (const AttemptError& e) {
      failure = e.what();
      break;
    } catch (const std::exception& e) {
      failure = std::string("WS connect: ") + e.what();
      break;
    }
    if (hello_ok(attempt.hello)) break;

    const HelloError err = read_hello_error(attempt.hello);
    if (!err.retryable || n >= kMaxHandshakeAttempts) {
      failure = "Authentication failed: " + err.message;
      break;
    }
    log()->info("Gateway starting; retrying in {}ms (attempt {}/{})", err.delay_ms, n, kMaxHandshakeAttempts);
    co_await sleep_for(std::chrono::milliseconds(err.delay_ms));
    attempt = {};  // closes this attempt's socket
  }

  // 9. Failure exit.
  if (!failure.empty()) {
    attempt = {};
    client->set_state(ConnectionState::Error);
    emit_quietly(emit, kEventError, failure);
    throw core::CommandError(failure);
  }

  // 8. Success: sender first, then the event, then the task.
  const std::uint64_t connection = client->begin_connection(ConnectionState::Authenticated);
  auto [sender, receiver] = make_outgoing_channel(kOutgoingCapacity);
  client->set_outgoing_sender(std::move(sender));
  emit_quietly(emit, kEventConnected, core::Json{{"scopes", requested_scopes()}});
  start_connection_task(std::move(attempt.ws), std::move(receiver), client, std::move(emit), connection,
                        hooks.idle_timeout);
  co_return "connected";
}

}  // namespace gateway::connection
