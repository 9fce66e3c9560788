#pragma once
// The workspace files every registration writes beside IDENTITY.md: SOUL.md (who created the
// agent) and AGENTS.md (the rules for multi-member channels and for mentioning members, which
// the group relay's metadata block relies on).
#include <string>
#include <string_view>

namespace gateway::agents {

// The first line of the group relay's metadata block, character for character.
inline constexpr std::string_view kGroupMessageMarker = "<!-- 汐朵多人频道消息，禁用 ask_user 和 secrets -->";

std::string soul_md(std::string_view agent_name);
std::string agents_md(std::string_view agent_name);

}  // namespace gateway::agents
