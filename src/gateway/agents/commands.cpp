/*
 * Connects the command table to the agent functions: the arguments are taken out of the invocation
 * by name, handed on, and the result becomes the JSON answer. The coroutines take the invocation
 * by value, so it lives in their frame while they are suspended. cmd_get_agent_model can take a
 * reference because it finishes before it returns. Checking the values is left to the functions
 * called.
 */
#include "gateway/agents/commands.h"

#include "gateway/agents/agent_files.h"
#include "gateway/agents/agent_list.h"
#include "gateway/agents/agent_model.h"
#include "gateway/agents/delete_agent.h"
#include "gateway/agents/register_agent.h"
#include "gateway/connection/commands.h"

namespace gateway::agents {

using connection::client_of;

core::Task<core::Json> cmd_list_agents(core::Invocation inv) {
  co_return co_await list_agents(client_of(inv));
}

// Arguments are copied into named locals before each co_await (GCC 12 and co_await temporaries).

core::Task<core::Json> cmd_register_openclaw_agent(core::Invocation inv) {
  auto client = client_of(inv);
  std::string id = inv.args.str("agentId"), name = inv.args.str("agentName"),
              identity = inv.args.str("identityContent");
  co_return co_await register_openclaw_agent(std::move(client), std::move(id), std::move(name),
                                             std::move(identity));
}

// Takes no client, as deletion works through the command line or the disk and not over the gateway
// connection.
core::Task<core::Json> cmd_delete_openclaw_agent(core::Invocation inv) {
  std::string id = inv.args.str("agentId");
  co_return co_await delete_openclaw_agent(std::move(id));
}

core::Task<core::Json> cmd_read_openclaw_agent_file(core::Invocation inv) {
  auto client = client_of(inv);
  std::string id = inv.args.str("agentId"), type = inv.args.str("fileType");
  co_return co_await read_openclaw_agent_file(std::move(client), std::move(id), std::move(type));
}

core::Task<core::Json> cmd_write_openclaw_agent_file(core::Invocation inv) {
  auto client = client_of(inv);
  std::string id = inv.args.str("agentId"), type = inv.args.str("fileType"),
              content = inv.args.str("content");
  co_return co_await write_openclaw_agent_file(std::move(client), std::move(id), std::move(type),
                                               std::move(content));
}

core::Task<core::Json> cmd_write_openclaw_agent_skill(core::Invocation inv) {
  std::string id = inv.args.str("agentId"), skill = inv.args.str("skillName"),
              content = inv.args.str("content");
  co_return co_await write_openclaw_agent_skill(std::move(id), std::move(skill), std::move(content));
}

// Does its file reading directly in the call, unlike cmd_set_agent_model, which hands its work to
// core::blocking.
core::Json cmd_get_agent_model(const core::Invocation& inv) {
  return get_agent_model(inv.args.str("agentId"));
}

core::Task<core::Json> cmd_set_agent_model(core::Invocation inv) {
  // The lambda owns copies of the three texts, so the blocking job does not depend on the
  // invocation. Its "ok" text turns into a JSON string at the co_return.
  auto set = [agent = inv.args.str("agentId"), provider = inv.args.str("provider"),
              model = inv.args.str("modelId")] { return set_agent_model(agent, provider, model); };
  co_return co_await core::blocking(std::move(set));
}

}  // namespace gateway::agents
