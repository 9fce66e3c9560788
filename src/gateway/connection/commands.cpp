/*
 * Adapts command invocations to the connection functions: the bodies take what they need from the
 * invocation and delegate. Connect and RPC are awaited, and chat is moved to the blocking pool;
 * the channel, disconnect, state and diagnostic commands await nothing themselves. The chat
 * command alone needs no shared client, as it goes over HTTP with its own endpoint.
 */
#include "gateway/connection/commands.h"

#include "core/app_handle.h"
#include "core/runtime.h"
#include "gateway/connection/chat.h"
#include "gateway/connection/connect.h"
#include "gateway/connection/rpc.h"
#include "gateway/supervisor/gateway_start.h"
#include "gateway/supervisor/openclaw_json.h"

namespace gateway::connection {
namespace {

// The connection task outlives the application when the process ends (quit_app stops the
// gateway, whose close then arrives during teardown): its events go through a sink that does
// nothing once the application is gone.
Emitter emitter_of(const core::Invocation& inv) {
  if (!inv.app) return [](const std::string&, const core::Json&) {};
  return inv.app->event_sink();
}

}  // namespace

std::shared_ptr<GatewayClient> client_of(const core::Invocation& inv) {
  // A missing app and an unregistered client give the same error; the returned shared_ptr keeps
  // the client alive for its holder.
  std::shared_ptr<GatewayClient> client = inv.app ? inv.app->state<GatewayClient>() : nullptr;
  if (!client) throw core::CommandError("gateway client not registered");
  return client;
}

std::shared_ptr<GatewayClient> make_app_client() {
  return make_gateway_client([] { return gateway::read_openclaw_token(); });
}

core::Task<core::Json> cmd_connect_gateway(core::Invocation inv) {
  ConnectArgs args;
  args.url = inv.args.opt_str("url");
  args.token = inv.args.opt_str("token");
  args.startup_wait_secs = inv.args.opt_u64("startup_wait_secs");
  ConnectHooks hooks;
  hooks.ensure_gateway_running = [] {
    // connect_gateway ends the connect only on core::CommandError and merely logs other exceptions
    // from this hook, so a failed result must be thrown as that type.
    if (auto started = gateway::ensure_gateway_running(); !started) throw core::CommandError(started.error().text);
  };
  auto client = client_of(inv);
  auto emit = emitter_of(inv);
  co_return co_await connect_gateway(std::move(client), std::move(args), std::move(emit), std::move(hooks));
}

core::Task<core::Json> cmd_gateway_rpc(core::Invocation inv) {
  auto client = client_of(inv);
  std::string method = inv.args.str("method");
  core::Json params = inv.args.value("params");
  co_return co_await gateway_rpc(std::move(client), std::move(method), std::move(params));
}

core::Task<core::Json> cmd_chat_with_agent(core::Invocation inv) {
  const std::string agent = inv.args.str("agentId");
  const std::string message = inv.args.str("message");
  // Copies are captured because the call runs on the blocking pool; chat_with_agent can block for
  // up to 600 seconds by default and would stall the runtime's single task thread if run here.
  auto call = [agent, message] {
    ChatEndpoint endpoint;
    endpoint.read_token = [] { return gateway::read_openclaw_token(); };
    return chat_with_agent(agent, message, endpoint);
  };
  co_return co_await core::blocking(std::move(call));
}

// The temporary shared_ptr from client_of lives until the full expression ends, so the client
// stays valid while it is used by reference.
core::Task<core::Json> cmd_get_channels(core::Invocation inv) { co_return get_channels(*client_of(inv)); }

core::Task<core::Json> cmd_send_message(core::Invocation inv) {
  co_return send_message(*client_of(inv), inv.args.str("channel"), inv.args.str("content"));
}

core::Json cmd_disconnect_gateway(const core::Invocation& inv) { return disconnect_gateway(*client_of(inv)); }

core::Json cmd_get_connection_state(const core::Invocation& inv) { return get_connection_state(*client_of(inv)); }

core::Json cmd_get_gateway_diag(const core::Invocation& inv) { return get_gateway_diag(*client_of(inv)); }

}  // namespace gateway::connection
