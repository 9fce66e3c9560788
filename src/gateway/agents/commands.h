#pragma once
// The agent commands' bodies for the command table: each reads its arguments from the call and
// answers its JSON result, or throws core::CommandError with the text the page shows.
#include "core/command.h"

namespace gateway::agents {

core::Task<core::Json> cmd_list_agents(core::Invocation inv);
core::Task<core::Json> cmd_register_openclaw_agent(core::Invocation inv);
core::Task<core::Json> cmd_delete_openclaw_agent(core::Invocation inv);
core::Task<core::Json> cmd_read_openclaw_agent_file(core::Invocation inv);
core::Task<core::Json> cmd_write_openclaw_agent_file(core::Invocation inv);
core::Task<core::Json> cmd_write_openclaw_agent_skill(core::Invocation inv);
core::Json cmd_get_agent_model(const core::Invocation& inv);
core::Task<core::Json> cmd_set_agent_model(core::Invocation inv);

}  // namespace gateway::agents
