/*
 * Bounds how deep a JSON text nests before parsing it. One flat scan counts open brackets, and
 * parse_json builds a value only when the count passes. Parser exceptions end there as a failed
 * Result, with the library's tag cut from the text.
 */
#include "core/json.h"

#include <algorithm>
#include <string>

namespace core {

std::size_t json_depth(std::string_view text) {
  std::size_t depth = 0, deepest = 0;
  bool in_string = false, escaped = false;
  for (const char c : text) {
    if (in_string) {
      if (escaped)
        escaped = false;
      else if (c == '\\')
        escaped = true;
      else if (c == '"')
        in_string = false;
      // Brackets inside a string never reach the switch, so ["[["] has depth 1.
      continue;
    }
    switch (c) {
      case '"':
        in_string = true;
        break;
      case '[':
      case '{':
        deepest = std::max(deepest, ++depth);
        break;
      case ']':
      case '}':
        // A stray closer at depth 0 is ignored: the count is unsigned and would wrap round to a
        // huge depth.
        if (depth > 0) --depth;
        break;
      default:
        break;
    }
  }
  return deepest;
}

Result<void> check_json_depth(std::string_view text) {
  if (json_depth(text) > kMaxJsonDepth)
    return fail("JSON nested deeper than " + std::to_string(kMaxJsonDepth) + " levels");
  return {};
}

Result<Json> parse_json(std::string_view text) {
  if (auto depth = check_json_depth(text); !depth) return std::unexpected(depth.error());
  try {
    return Json::parse(text);
  } catch (const Json::exception& e) {
    return fail(parse_error_text(e.what()));
  }
}

std::string parse_error_text(std::string_view what) {
  // "[json.exception.parse_error.101] parse error at …": the tag says nothing to a reader.
  if (auto tag_end = what.find("] "); !what.empty() && what.front() == '[' && tag_end != what.npos)
    what.remove_prefix(tag_end + 2);
  return what.empty() ? std::string("not a JSON text") : std::string(what);
}

}  // namespace core
