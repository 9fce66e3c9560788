/*
 * Converts WeCom accounts between JSON and structs. Reading is strict and stops at the first
 * problem, passing the error up from the text helpers through the record reader to the list
 * reader. Writing emits the shape that reading accepts, so a list survives the round trip
 * unchanged.
 */
#include "gateway/channels/wecom_account.h"


namespace gateway::channels {
namespace {

// How a rejection names the value it got.
std::string kind_of(const core::Json& v) { return std::string(v.type_name()); }

// An explicit null is a type error here, not a missing field; an empty string is accepted, as
// emptiness is not judged at this level.
core::Result<std::string> required_text(const core::Json& obj, const char* key) {
  auto it = obj.find(key);
  if (it == obj.end()) return core::fail(std::string("missing field `") + key + "`");
  if (!it->is_string()) return core::fail("invalid type: " + kind_of(*it) + ", expected a string");
  return it->get<std::string>();
}

// There are three outcomes: an error for a wrong type, success holding nullopt for a missing or
// null key, and success holding the text.
core::Result<std::optional<std::string>> optional_text(const core::Json& obj, const char* key) {
  auto it = obj.find(key);
  if (it == obj.end() || it->is_null()) return std::optional<std::string>();
  if (!it->is_string()) return core::fail("invalid type: " + kind_of(*it) + ", expected a string");
  return std::optional<std::string>(it->get<std::string>());
}

core::Json optional_json(const std::optional<std::string>& v) { return v ? core::Json(*v) : core::Json(nullptr); }

}  // namespace

core::Result<WecomAccount> read_wecom_account(const core::Json& value) {
  if (!value.is_object())
    return core::fail("invalid type: " + kind_of(value) + ", expected struct WecomAccount");
  WecomAccount a;
  // Pairs a key with the member it fills. The pointers refer to the local record, which outlives
  // the loop.
  struct Field {
    const char* key;
    std::string* into;
  };
  // The order decides which error is reported: for an object with no accountId and a numeric name,
  // the missing accountId is named and name is never examined.
  for (const Field& f : {Field{"accountId", &a.account_id}, Field{"name", &a.name}, Field{"botId", &a.bot_id},
                         Field{"secret", &a.secret}}) {
    auto text = required_text(value, f.key);
    if (!text) return std::unexpected(text.error());
    *f.into = std::move(*text);
  }
  auto bound_bot = optional_text(value, "boundBotId");
  if (!bound_bot) return std::unexpected(bound_bot.error());
  auto bound_agent = optional_text(value, "boundAgentId");
  if (!bound_agent) return std::unexpected(bound_agent.error());
  // Both optional values have been checked by now, so dereferencing them is valid; the inner
  // optional may still be empty.
  a.bound_bot_id = std::move(*bound_bot);
  a.bound_agent_id = std::move(*bound_agent);
  return a;
}

// An empty array gives an empty list. On an error, the records read so far are dropped with the
// local vector.
core::Result<std::vector<WecomAccount>> read_wecom_accounts(const core::Json& value) {
  if (!value.is_array()) return core::fail("invalid type: " + kind_of(value) + ", expected a sequence");
  std::vector<WecomAccount> out;
  for (const auto& element : value) {
    auto account = read_wecom_account(element);
    if (!account) return std::unexpected(account.error());
    out.push_back(std::move(*account));
  }
  return out;
}

core::Json to_json(const WecomAccount& a) {
  return {{"accountId", a.account_id},
          {"name", a.name},
          {"botId", a.bot_id},
          {"secret", a.secret},
          {"boundBotId", optional_json(a.bound_bot_id)},
          {"boundAgentId", optional_json(a.bound_agent_id)}};
}

core::Json to_json(const std::vector<WecomAccount>& accounts) {
  // Starting from an explicit array makes an empty list come out as [] instead of null.
  core::Json out = core::Json::array();
  for (const auto& a : accounts) out.push_back(to_json(a));
  return out;
}

}  // namespace gateway::channels
