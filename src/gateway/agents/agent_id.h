#pragma once
// The agent id rule: 1 to 64 characters, each an ASCII letter, digit, "_" or "-", the first a
// letter or digit; letters keep their case.
#include <string>
#include <string_view>

#include "core/result.h"

namespace gateway::agents {

// Unicode white space removed at both ends.
std::string trim_unicode_space(std::string_view text);

// The trimmed id when it follows the rule; otherwise "Agent ID 不能为空" or the rule's text.
core::Result<std::string> normalize_agent_id(std::string_view raw);

}  // namespace gateway::agents
