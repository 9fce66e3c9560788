#pragma once
// list_agents: the agents of this machine, from the first of three sources that answers: the
// openclaw command line ("agents list --json"), the gateway's OpenAI-compatible model list
// (GET /v1/models), and the gateway call "agents.list". Each stage logs why it gave nothing.
#include <memory>
#include <optional>
#include <string_view>

#include "core/json.h"
#include "core/runtime.h"
#include "gateway/connection/gateway_client.h"

namespace gateway::agents {

using connection::GatewayClient;

// The command line's standard output as JSON: the whole text, else the text from its first "["
// to its last "]"; nothing when neither parses.
std::optional<core::Json> parse_cli_agent_list(std::string_view output);

// The agents among the model list's `data`: ids "openclaw/<agent>" other than "openclaw/default",
// each as {"id": <agent>, "name": the model's name, else the full id}.
core::Json agents_from_model_list(const core::Json& body);

// The agent array of an "agents.list" payload (its `agents`, or the payload itself when it is an
// array); nothing for another shape.
std::optional<core::Json> agents_from_rpc_payload(const core::Json& payload);

// The three stages; nothing means the next one is tried.
core::Task<std::optional<core::Json>> list_agents_via_cli();
core::Task<std::optional<core::Json>> list_agents_via_http(std::shared_ptr<GatewayClient> client);
core::Task<std::optional<core::Json>> list_agents_via_rpc(std::shared_ptr<GatewayClient> client);

// The first answer of the three; throws core::CommandError with the Chinese text when none answers.
core::Task<core::Json> list_agents(std::shared_ptr<GatewayClient> client);

}  // namespace gateway::agents
