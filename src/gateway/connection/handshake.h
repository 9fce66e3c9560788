#pragma once
// One handshake attempt: open the WebSocket, take the challenge, send the connect request, read
// the hello. Every failure is an AttemptError whose text is the command's error text.
#include <chrono>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "core/json.h"
#include "core/runtime.h"
#include "gateway/connection/gateway_client.h"
#include "gateway/connection/ws_stream.h"

namespace gateway::connection {

struct AttemptError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

struct HandshakeTimeouts {
  std::chrono::steady_clock::duration open = std::chrono::seconds(10);  // TCP connect + upgrade, and the connect request's write
  std::chrono::steady_clock::duration challenge = std::chrono::seconds(10);
  std::chrono::steady_clock::duration hello = std::chrono::seconds(10);
  // Past a step's limit, the time a failing stream gets to close before its socket is cut.
  std::chrono::steady_clock::duration close = std::chrono::seconds(3);
};

struct HandshakeSettings {
  std::string url;
  std::string token;
  std::string locale;
  // Where the socket tables are read that tell who listens on the URL's port: a listener of
  // another user gets no connection (so never the token), only "WS connect: port … is held by
  // another user's program".
  std::filesystem::path socket_tables = "/proc/net";
};

struct Attempt {
  WsStreamPtr ws;  // open, no time-out armed
  core::Json hello;
};

// Runs attempt number `n`; must be started on a strand, which the stream then keeps as its
// executor. Sets the client's state to Connected once the WebSocket is open. No step outlasts
// its limit plus the closing grace, whatever the peer does (also when it ignores a close).
core::Task<Attempt> handshake_attempt(HandshakeSettings settings, unsigned n, GatewayClient& client,
                                      HandshakeTimeouts timeouts);

}  // namespace gateway::connection
