#pragma once
// One handshake attempt: open the WebSocket, take the challenge, send the connect request, read
// the hello. Every failure is an AttemptError whose text is the command's error text.
#include <chrono>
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
};

struct HandshakeSettings {
  std::string url;
  std::string token;
  std::string locale;
};

struct Attempt {
  WsStreamPtr ws;  // open, no time-out armed
  core::Json hello;
};

// Runs attempt number `n`; must be started on a strand, which the stream then keeps as its
// executor. Sets the client's state to Connected once the WebSocket is open.
core::Task<Attempt> handshake_attempt(HandshakeSettings settings, unsigned n, GatewayClient& client,
                                      HandshakeTimeouts timeouts);

}  // namespace gateway::connection
