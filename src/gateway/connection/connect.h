#pragma once
// connect_gateway: take over new settings, make sure the gateway runs, wait for its port, run
// the handshake (retrying while the gateway says it is starting), then install a fresh outgoing
// channel and start the connection task. Calls are serialised: a second waits for the first.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "core/runtime.h"
#include "gateway/connection/connection_task.h"
#include "gateway/connection/emitter.h"
#include "gateway/connection/gateway_client.h"
#include "gateway/connection/handshake.h"
#include "gateway/gateway_address.h"

namespace gateway::connection {

struct ConnectArgs {
  std::optional<std::string> url;
  std::optional<std::string> token;
  std::optional<std::uint64_t> startup_wait_secs;
};

// What connect_gateway needs from outside; the defaults are the real ones except
// ensure_gateway_running, which the command wiring fills.
struct ConnectHooks {
  // Blocking; runs on the blocking pool. A core::CommandError it throws ends the connect with its
  // text before anything is sent; anything else it throws is only logged.
  std::function<void()> ensure_gateway_running;
  unsigned short probe_port = kGatewayPort;      // probed on 127.0.0.1 whatever the URL says
  std::chrono::steady_clock::duration probe_interval = std::chrono::seconds(1);
  HandshakeTimeouts timeouts;
  // Silence after which the connection counts as lost (see connection_task.h).
  std::chrono::steady_clock::duration idle_timeout = kIdleTimeout;
  // The kernel's socket tables, which name the owner of the gateway port's listener.
  std::filesystem::path socket_tables = "/proc/net";
};

inline constexpr std::uint64_t kDefaultStartupWaitSecs = 120;
inline constexpr std::uint32_t kMaxHandshakeAttempts = 30;

// Answers "connected" or "already connected"; fails with core::CommandError carrying the text
// that was also emitted as "gateway:error".
core::Task<std::string> connect_gateway(std::shared_ptr<GatewayClient> client, ConnectArgs args, Emitter emit,
                                        ConnectHooks hooks);

}  // namespace gateway::connection
