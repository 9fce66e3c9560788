#pragma once
// The gateway's chat-completions answer, read leniently: unknown keys are ignored, the keys we
// need are required and must not repeat.
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace gateway::connection {

struct ChatReplyError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// The `content` of each choice's message, in order. Throws ChatReplyError ("missing field
// `choices`", "duplicate field `content`", "invalid type: …", or the JSON parser's text).
std::vector<std::string> parse_chat_reply(std::string_view body);

}  // namespace gateway::connection
