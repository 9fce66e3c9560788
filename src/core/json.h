#pragma once
// JSON as the two halves exchange it. `Json` keeps object keys in byte order (std::map), which is
// also the order every file we write uses; `OrderedJson` is for records whose key order is fixed.
#include <nlohmann/json.hpp>

namespace core {
using Json = nlohmann::json;
using OrderedJson = nlohmann::ordered_json;

// Compact dump that never throws on invalid UTF-8 (bad bytes become U+FFFD).
inline std::string dump_compact(const Json& j) {
  return j.dump(-1, ' ', false, Json::error_handler_t::replace);
}
}  // namespace core
