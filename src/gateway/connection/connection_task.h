#pragma once
// The connection task: the sole reader and writer of one live gateway socket. It writes the
// texts of the outgoing channel in order, forwards every frame it reads to the page and routes
// responses to their waiting calls. It ends on a close frame (Disconnected +
// "gateway:disconnected"), a read or write failure (Error + "gateway:error"), or when its channel
// closes (no state change, no event; the socket is closed).
//
// Only while it is the client's current connection (`connection`, see gateway_client.h) does the
// task change the state or emit; an earlier connection ends quietly. The task holds one of the
// client's task tokens until everything it emits through is gone.
//
// A gateway that stops answering without closing is a read failure too: after half the idle
// time-out without a frame the task sends a ping, and when the other half passes without any
// frame (a pong counts) the read fails with a time-out, whether or not a call is waiting. A write
// the gateway does not take within the idle time-out fails with "write timeout".
#include <chrono>
#include <cstdint>
#include <memory>

#include "core/json.h"
#include "gateway/connection/emitter.h"
#include "gateway/connection/gateway_client.h"
#include "gateway/connection/outgoing_channel.h"
#include "gateway/connection/ws_stream.h"

namespace gateway::connection {

// A minute of silence ends the connection (a ping goes out after thirty seconds of it).
inline constexpr std::chrono::steady_clock::duration kIdleTimeout = std::chrono::seconds(60);

// Starts the task on the stream's strand and leaves it to run on its own.
void start_connection_task(WsStreamPtr ws, OutgoingReceiver outgoing, std::shared_ptr<GatewayClient> client,
                           Emitter emit, std::uint64_t connection,
                           std::chrono::steady_clock::duration idle_timeout = kIdleTimeout);

// One received frame: forwarded as "gateway:event"; a response wakes the call waiting for its id
// (its payload is moved there). Never fails.
void handle_gateway_event(core::Json frame, const Emitter& emit, GatewayClient& client);

}  // namespace gateway::connection
