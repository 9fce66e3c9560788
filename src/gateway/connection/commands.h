#pragma once
// The connection's command bodies for the command table and the shared client's registration. The bodies find the client as shared state and emit through the AppHandle;
// the functions they call (connect.h, rpc.h, chat.h) take both directly.
#include "core/command.h"
#include "gateway/connection/gateway_client.h"

namespace gateway::connection {

// The one GatewayClient of the application (token read from openclaw.json now), which the shell
// registers as shared state.
std::shared_ptr<GatewayClient> make_app_client();

// The shared client of a command call; throws core::CommandError when none is registered.
std::shared_ptr<GatewayClient> client_of(const core::Invocation& inv);

core::Task<core::Json> cmd_connect_gateway(core::Invocation inv);
core::Task<core::Json> cmd_gateway_rpc(core::Invocation inv);
core::Task<core::Json> cmd_chat_with_agent(core::Invocation inv);
core::Task<core::Json> cmd_get_channels(core::Invocation inv);
core::Task<core::Json> cmd_send_message(core::Invocation inv);
core::Json cmd_disconnect_gateway(const core::Invocation& inv);
core::Json cmd_get_connection_state(const core::Invocation& inv);
core::Json cmd_get_gateway_diag(const core::Invocation& inv);

}  // namespace gateway::connection
