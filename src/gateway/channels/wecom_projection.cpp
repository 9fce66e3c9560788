/*
 * Validates a WeCom account list and merges it into an in-memory configuration tree, with no file
 * access. Validation trims ids before judging them, and the projection trims them again when it
 * writes, so both see the same id. The projection doesn't validate, so check_wecom_accounts has to
 * pass first.
 */
#include "gateway/channels/wecom_projection.h"

#include <algorithm>
#include <cctype>

#include "core/text.h"

namespace gateway::channels {
namespace {

// The range test keeps bytes of multi-byte UTF-8 characters out, whatever the current locale says
// about them.
bool is_ascii_alnum(unsigned char c) { return (c < 0x80) && std::isalnum(c); }

std::string lower_ascii(std::string_view s) {
  std::string out(s);
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return c < 0x80 ? static_cast<char>(std::tolower(c)) : static_cast<char>(c); });
  return out;
}

bool blank(std::string_view s) { return core::trim(s).empty(); }

// Anything malformed counts as not WeCom, so the rebuild below keeps it instead of dropping it.
bool is_wecom_binding(const core::Json& binding) {
  if (!binding.is_object()) return false;
  auto match = binding.find("match");
  if (match == binding.end() || !match->is_object()) return false;
  auto channel = match->find("channel");
  return channel != match->end() && channel->is_string() && channel->get<std::string>() == "wecom";
}

// Takes the object under `key`, inserting an empty one when missing; nullptr when it is something else.
core::Json* object_at(core::Json& parent, const char* key) {
  auto it = parent.find(key);
  if (it == parent.end()) return &(parent[key] = core::Json::object());
  return it->is_object() ? &*it : nullptr;
}

}  // namespace

// The empty test comes first because front() and begin() + 1 need at least one character. "a_b-1"
// passes; "_a" fails on its first character, and so does an untrimmed " a".
bool is_valid_account_id(std::string_view id) {
  if (id.empty() || id.size() > 64 || !is_ascii_alnum(static_cast<unsigned char>(id.front()))) return false;
  return std::all_of(id.begin() + 1, id.end(),
                     [](unsigned char c) { return is_ascii_alnum(c) || c == '_' || c == '-'; });
}

std::optional<std::string> check_wecom_accounts(const std::vector<WecomAccount>& accounts) {
  std::vector<std::string> seen;
  for (const auto& a : accounts) {
    const std::string id(core::trim(a.account_id));
    if (id.empty()) return "账号 ID 不能为空";
    if (!is_valid_account_id(id))
      return "账号 ID「" + id + "」不合法：只能含字母/数字/下划线/连字符，首字符须字母或数字，最长 64";
    // Duplicates are found without regard to ASCII case: "Bot1" followed by "bot1" is refused,
    // though the message shows the id as typed.
    const std::string folded = lower_ascii(id);
    if (std::find(seen.begin(), seen.end(), folded) != seen.end()) return "账号 ID 重复：" + id;
    seen.push_back(folded);
    if (blank(a.name)) return "「" + id + "」的企业微信名字不能为空";
    if (blank(a.bot_id) || blank(a.secret)) return "「" + a.name + "」的 Bot ID / Secret 不能为空";
  }
  return std::nullopt;
}

// Returns after the first matching prefix, so "openclaw/openclaw-x" becomes "openclaw-x", and
// "openclaw" alone stays as it is.
std::string bare_agent_id(std::string_view agent) {
  for (std::string_view prefix : {"openclaw/", "openclaw-"}) {
    if (agent.starts_with(prefix)) return std::string(agent.substr(prefix.size()));
  }
  return std::string(agent);
}

void project_wecom_accounts(core::Json& root, const std::vector<WecomAccount>& accounts) {
  if (!root.is_object()) return;

  auto channels = root.find("channels");
  // A missing or non-object "channels" is replaced by an empty object, so the lookup of "wecom"
  // below has an object to work on.
  if (channels == root.end() || !channels->is_object()) root["channels"] = core::Json::object();
  // An empty account list turns the channel off, as enabled is set to false.
  if (core::Json* wecom = object_at(root["channels"], "wecom")) {
    (*wecom)["enabled"] = !accounts.empty();
    (*wecom)["connectionMode"] = "websocket";
    if (core::Json* entries = object_at(*wecom, "accounts")) {
      for (const auto& a : accounts)
        (*entries)[std::string(core::trim(a.account_id))] = {{"name", a.name}, {"botId", a.bot_id}, {"secret", a.secret}};
    }
  }

  // Built aside because the old array is still being read. Old WeCom bindings are left out, so an
  // account that is no longer bound loses its route; a "bindings" value that isn't an array is
  // discarded.
  core::Json bindings = core::Json::array();
  if (auto earlier = root.find("bindings"); earlier != root.end() && earlier->is_array()) {
    for (const auto& b : *earlier)
      if (!is_wecom_binding(b)) bindings.push_back(b);
  }
  for (const auto& a : accounts) {
    if (!a.bound_agent_id || a.bound_agent_id->empty()) continue;
    // An account "a1" bound to "openclaw/sales" gives agentId "sales" with a match on channel
    // "wecom" and accountId "a1".
    bindings.push_back({{"agentId", bare_agent_id(*a.bound_agent_id)},
                        {"match", {{"channel", "wecom"}, {"accountId", std::string(core::trim(a.account_id))}}}});
  }
  root["bindings"] = std::move(bindings);
}

}  // namespace gateway::channels
