#pragma once
// Reading a JSON text while noting a key that one object repeats. JSON parsers keep the last of
// repeated keys silently; a typed record must refuse them, and once the text is a tree the repeat
// can no longer be seen. So the text is read once, by this reader, and the first repeat travels
// with the tree.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/json.h"
#include "core/result.h"

namespace core {

// Where a repeat was found: the keys (array positions as their decimal text) leading from the
// root to the object that repeats `key`.
struct RepeatedKey {
  std::vector<std::string> path;
  std::string key;
};

struct JsonText {
  Json value;  // as Json::parse builds it (the last of repeated keys wins)
  std::optional<RepeatedKey> repeated;  // the first repeat, in text order
};

// The tree of `text`; fails as parse_json does (nested deeper than kMaxJsonDepth, checked before
// anything is built, or the parser's own description of what is wrong).
Result<JsonText> parse_noting_repeats(std::string_view text);

}  // namespace core
