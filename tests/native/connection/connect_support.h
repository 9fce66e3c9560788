/*
 * Builds the short-limit settings and runs connect_gateway to its end for the connection tests.
 * The connect overloads put the URL, token and hooks together and hand the call to run, while the
 * caller's EventLog collects what the connection emits.
 */
#pragma once
// Connecting a fresh client to a test gateway with short limits.
#include <memory>
#include <string>

#include "gateway/connection/connect.h"
#include "gateway/connection/gateway_client.h"
#include "test_gateway.h"
#include "test_support.h"

namespace connection_test {

inline gateway::connection::ConnectHooks test_hooks(unsigned short probe_port) {
  gateway::connection::ConnectHooks hooks;
  // The test brings its own gateway, so there is nothing to start here.
  hooks.ensure_gateway_running = [] {};
  hooks.probe_port = probe_port;
  hooks.probe_interval = std::chrono::milliseconds(10);
  hooks.timeouts.challenge = std::chrono::milliseconds(300);
  hooks.timeouts.hello = std::chrono::milliseconds(300);
  return hooks;
}

inline Result<std::string> connect(const std::shared_ptr<gateway::connection::GatewayClient>& client,
                                   const std::string& url, EventLog& events,
                                   const gateway::connection::ConnectHooks& hooks,
                                   std::optional<std::string> token = std::nullopt) {
  gateway::connection::ConnectArgs args;
  args.url = url;
  args.token = std::move(token);
  args.startup_wait_secs = 0;
  auto emit = events.emitter();
  // Captures by value, so the callable owns its own copy of the client pointer, arguments, emitter
  // and hooks.
  return run<std::string>([=]() { return gateway::connection::connect_gateway(client, args, emit, hooks); });
}

// The fourth argument selects the overload: a bare port gets the standard test limits, a
// ConnectHooks is used as given.
inline Result<std::string> connect(const std::shared_ptr<gateway::connection::GatewayClient>& client,
                                   const std::string& url, EventLog& events, unsigned short probe_port,
                                   std::optional<std::string> token = std::nullopt) {
  return connect(client, url, events, test_hooks(probe_port), std::move(token));
}

inline std::shared_ptr<gateway::connection::GatewayClient> new_client() {
  return std::make_shared<gateway::connection::GatewayClient>();
}

// Reads until the client closes the connection.
inline void read_until_closed(Peer& peer) {
  // What is read is thrown away, but the reading matters: Beast answers pings and close frames
  // only during a read.
  while (peer.read()) {
  }
}

}  // namespace connection_test
