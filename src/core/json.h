#pragma once
// JSON as the two halves exchange it. `Json` keeps object keys in byte order (std::map), which is
// also the order every file we write uses; `OrderedJson` is for records whose key order is fixed.
//
// Every JSON text from outside (the page, the gateway, a file) goes through parse_json, which
// refuses a text nested deeper than kMaxJsonDepth before a value exists: copying, printing,
// comparing and redacting a value recurse once per level, and a text of a few hundred kilobytes
// could otherwise nest deep enough to end the process with a stack overflow.
#include <cstddef>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "core/result.h"

namespace core {
using Json = nlohmann::json;
using OrderedJson = nlohmann::ordered_json;

// Compact dump that never throws on invalid UTF-8 (bad bytes become U+FFFD).
inline std::string dump_compact(const Json& j) {
  return j.dump(-1, ' ', false, Json::error_handler_t::replace);
}
inline constexpr std::size_t kMaxJsonDepth = 256;

// How deeply arrays and objects nest in `text` (brackets inside strings do not count); it reads
// the text as it stands, so on a text that is not JSON the answer only bounds what a parse
// would build.
std::size_t json_depth(std::string_view text);

// Fails with "JSON nested deeper than 256 levels" when json_depth(text) exceeds kMaxJsonDepth.
Result<void> check_json_depth(std::string_view text);

// The value of a JSON text; fails as check_json_depth does, or with the parser's own description
// of what is wrong.
Result<Json> parse_json(std::string_view text);

// The parser's message `what` without its internal tag.
std::string parse_error_text(std::string_view what);

}  // namespace core
