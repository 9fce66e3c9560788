/*
 * Maps operation names to handlers, and gives handlers a checked way to read string arguments.
 */
#include "host/operations.h"

namespace host {

// Adding a name again replaces its handler.
OperationTable& OperationTable::add(std::string_view name, OpHandler handler) {
  handlers_[std::string(name)] = std::move(handler);
  return *this;
}

// An exception from body leaves the wrapper before reply is called.
OperationTable& OperationTable::add_sync(std::string_view name, std::function<core::Json(const OpCall&)> body) {
  return add(name, [body = std::move(body)](OpCall call, OpReply reply) {
    reply(body(call));
  });
}

// The pointer refers into the table; null means no handler.
const OpHandler* OperationTable::find(std::string_view name) const {
  auto it = handlers_.find(name);
  return it == handlers_.end() ? nullptr : &it->second;
}

// The reference points into call.args, so the call must outlive it.
const std::string& op_string_arg(const OpCall& call, std::string_view key) {
  auto it = call.args.find(key);
  if (it == call.args.end() || !it->is_string())
    throw core::CommandError(call.name + ": argument `" + std::string(key) + "` must be a string");
  return it->get_ref<const std::string&>();
}

}  // namespace host
