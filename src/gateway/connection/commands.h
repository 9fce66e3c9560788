#pragma once
// The connection's command bodies for the command table and the shared client's registration. The bodies find the client as shared state and emit through the AppHandle;
// the functions they call (connect.h, rpc.h, chat.h) take both directly.
#include "gateway/connection/gateway_client.h"
#include "host/app.h"
#include "host/command.h"

namespace gateway::connection {

// Creates the one GatewayClient (token read from openclaw.json now) and registers it as state.
void register_module(host::Builder& builder);

host::Task<host::Json> cmd_connect_gateway(host::Invocation inv);
host::Task<host::Json> cmd_gateway_rpc(host::Invocation inv);
host::Task<host::Json> cmd_chat_with_agent(host::Invocation inv);
host::Task<host::Json> cmd_get_channels(host::Invocation inv);
host::Task<host::Json> cmd_send_message(host::Invocation inv);
host::Json cmd_disconnect_gateway(const host::Invocation& inv);
host::Json cmd_get_connection_state(const host::Invocation& inv);
host::Json cmd_get_gateway_diag(const host::Invocation& inv);

}  // namespace gateway::connection
