#pragma once
// The model an agent uses instead of the gateway's default: agents.entries[<agent key>].model in
// openclaw.json, written as {"primary": "<provider>/<model id>"}, read as that or as a text.
#include <string>

#include "core/json.h"

namespace gateway::agents {

// {"model": the agent's model, else the gateway's default, else null; "overridden": whether the
// agent's entry has a `model` member at all}. Only reads; never fails. Blocking (file I/O).
core::Json get_agent_model(const std::string& agent_id);

// Sets the agent's model (other members of its entry stay). "ok"; throws core::CommandError with
// the page's text for an empty argument, a damaged openclaw.json (left as it is), an entry or a
// root that is not an object (left as they are) or a failed write. Blocking (file I/O).
std::string set_agent_model(const std::string& agent_id, const std::string& provider,
                            const std::string& model_id);

}  // namespace gateway::agents
