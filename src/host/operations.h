#pragma once
// The framework's own operations that a page may call ({kind:"op"} messages), by name. Every call
// is checked against the grants first; the handler then receives the scopes that applied.
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/command.h"
#include "core/json.h"
#include "host/context.h"
#include "host/operation_names.h"

namespace host {

class AppHandle;

struct OpCall {
  AppHandle* app = nullptr;
  std::string name;
  std::string window;                       // label of the calling window
  core::Json args = core::Json::object();
  std::vector<GrantScope> scopes;           // from the grants that allowed the call
  std::optional<GrantScope> service_scope;  // the operation's service scope, if any
};

using OpReply = std::function<void(core::Outcome)>;
// A handler answers exactly once, on any thread (the bridge takes the answer to the main loop).
// A synchronous handler runs on the main loop; an exception escaping it becomes the error text.
using OpHandler = std::function<void(OpCall, OpReply)>;

class OperationTable {
 public:
  // `name` is one of host::ops (operation_names.h).
  OperationTable& add(std::string_view name, OpHandler handler);
  // Convenience for handlers that answer at once on the main loop.
  OperationTable& add_sync(std::string_view name, std::function<core::Json(const OpCall&)> body);
  const OpHandler* find(std::string_view name) const;

 private:
  std::map<std::string, OpHandler, std::less<>> handlers_;
};

// Argument helpers for handlers: the value, or a CommandError naming the operation and key.
const std::string& op_string_arg(const OpCall& call, std::string_view key);

}  // namespace host
