#pragma once
// How keys are shown: never in full. Pure text functions.
#include <string>
#include <string_view>

#include "core/text.h"

namespace gateway::models {

// Provider and search keys: more than 8 characters → the first 6, "****", the last 4; otherwise
// "已配置". Counted in characters, the key taken as it is.
std::string mask_api_key(std::string_view key);

// Video keys: trimmed; nothing left → ""; under 5 bytes → "****"; else "****" and the last 4
// bytes (fewer when the fourth-last byte falls inside a character, which is then left out).
std::string mask_key(std::string_view key);

// `text` with every occurrence of `key` replaced by its mask (a provider's error answer may quote
// the key it was sent).
std::string redact_key(std::string text, std::string_view key);

// Whether the key holds a control character (CR, LF, other C0, DEL), which no HTTP header may carry.
using core::has_control_chars;

// The refusal of such a key (the key itself is never quoted).
inline constexpr const char* kKeyControlChars = "API Key 含有不允许的控制字符";

}  // namespace gateway::models
