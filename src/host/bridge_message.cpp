#include "host/bridge_message.h"

namespace host {

std::variant<BridgeCall, std::string> parse_bridge_message(Json message) {
  if (!message.is_object()) return std::string("malformed call: expected an object");
  auto kind = message.find("kind");
  if (kind == message.end() || !kind->is_string()) return std::string("malformed call: missing kind");
  BridgeCall call;
  const char* name_key = nullptr;
  if (*kind == "invoke") {
    call.kind = BridgeCall::Kind::Invoke;
    name_key = "cmd";
  } else if (*kind == "op") {
    call.kind = BridgeCall::Kind::Op;
    name_key = "op";
  } else {
    return std::string("malformed call: unknown kind");
  }
  auto name = message.find(name_key);
  if (name == message.end() || !name->is_string() || name->get_ref<const std::string&>().empty())
    return std::string("malformed call: missing ") + name_key;
  call.name = name->get<std::string>();
  if (auto key = message.find("key"); key != message.end() && key->is_string()) call.key = key->get<std::string>();
  if (auto args = message.find("args"); args != message.end() && !args->is_null()) call.args = std::move(*args);
  return call;
}

}  // namespace host
