#pragma once
// One call posted by the page: {kind:"invoke", cmd, args} for an application command or
// {kind:"op", op, args} for a framework operation.
#include <optional>
#include <string>
#include <string_view>

#include "core/json.h"
#include "core/json_text.h"
#include "core/result.h"

namespace host {

struct BridgeCall {
  enum class Kind { Invoke, Op } kind = Kind::Invoke;
  std::string name;
  core::Json args = core::Json::object();
  std::string key;  // the top frame's call key, empty when absent
  // A key repeated inside the arguments, its path starting below `args` (read from text only).
  std::optional<core::RepeatedKey> repeated;
};

// The call, or (failure) the text the page's promise rejects with when the message is malformed. The
// arguments are moved out of `message`, not copied: they can be a whole file's content.
core::Result<BridgeCall> parse_bridge_message(core::Json message);

// The same from the text the page posts (a JSON text of that object); a text that is no JSON, or
// nests deeper than core::kMaxJsonDepth, is malformed: "malformed call: " and what is wrong.
core::Result<BridgeCall> read_bridge_text(std::string_view text);

}  // namespace host
