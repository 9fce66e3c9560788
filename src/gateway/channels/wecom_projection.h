#pragma once
// The pure half of saving WeCom accounts: the checks a list must pass, and how the list is
// projected into the tree of openclaw.json (the WeCom channel with one entry per account, and one
// routing binding per account bound to an agent; every other key left as it is).
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/json.h"
#include "gateway/channels/wecom_account.h"

namespace gateway::channels {

// An account id as the gateway keys it: 1 to 64 ASCII letters, digits, "_" or "-", the first a
// letter or digit.
bool is_valid_account_id(std::string_view id);

// The user's text for the first account that fails a check, in list order; none when all pass.
std::optional<std::string> check_wecom_accounts(const std::vector<WecomAccount>& accounts);

// The agent a binding routes to: one leading "openclaw/" or "openclaw-" removed.
std::string bare_agent_id(std::string_view agent);

// Sets channels.wecom (enabled, connectionMode, one entry per account keyed by its trimmed id)
// and rebuilds `bindings` (other channels' bindings kept in order, then one WeCom binding per
// bound account). A root that is not an object is left unchanged; a channels.wecom or accounts
// that is not an object leaves the channel part unchanged, the bindings still rebuilt.
void project_wecom_accounts(core::Json& root, const std::vector<WecomAccount>& accounts);

}  // namespace gateway::channels
