#pragma once
// One WeCom bot account as the page and wecom_accounts.json exchange it, and its reading rules:
// four required texts, two optional ones (null or missing means absent), other keys ignored.
#include <optional>
#include <string>
#include <vector>

#include "core/json.h"
#include "core/result.h"

namespace gateway::channels {

struct WecomAccount {
  std::string account_id;
  std::string name;
  std::string bot_id;
  std::string secret;
  std::optional<std::string> bound_bot_id;
  std::optional<std::string> bound_agent_id;

  bool operator==(const WecomAccount&) const = default;
};

// The record, or why not in the words of an argument rejection ("missing field `secret`",
// "invalid type: integer `5`, expected a string").
core::Result<WecomAccount> read_wecom_account(const core::Json& value);

// A list of records; the first invalid element fails the whole list.
core::Result<std::vector<WecomAccount>> read_wecom_accounts(const core::Json& value);

// All six keys; absent optional ones as null.
core::Json to_json(const WecomAccount& account);
core::Json to_json(const std::vector<WecomAccount>& accounts);

}  // namespace gateway::channels
