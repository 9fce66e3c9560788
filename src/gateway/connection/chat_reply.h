#pragma once
// The gateway's chat-completions answer, read leniently: unknown keys are ignored, the keys we
// need are required and must not repeat.
#include <string>
#include <string_view>
#include <vector>

#include "core/result.h"

namespace gateway::connection {

// The `content` of each choice's message, in order; the failure is "missing field `choices`",
// "duplicate field `content`", "invalid type: …", or the JSON parser's text.
core::Result<std::vector<std::string>> parse_chat_reply(std::string_view body);

}  // namespace gateway::connection
