#include "host/bridge_message.h"

#include <optional>

namespace host {
namespace {

// Reads `expected` at `at` and steps past it.
bool take(std::string_view text, std::size_t& at, std::string_view expected) {
  if (text.compare(at, expected.size(), expected) != 0) return false;
  at += expected.size();
  return true;
}

// A JSON string body without escapes or control characters, up to its closing quote (stepped past).
std::optional<std::string_view> take_plain_string(std::string_view text, std::size_t& at) {
  const std::size_t start = at;
  for (; at < text.size(); ++at) {
    const unsigned char c = static_cast<unsigned char>(text[at]);
    if (c == '"') return text.substr(start, at++ - start);
    if (c == '\\' || c < 0x20) return std::nullopt;
  }
  return std::nullopt;
}

// The exact text the page library posts: {"kind":"invoke","cmd":NAME,"key":KEY,"args":ARGS} (or
// "op" for both kind and name key), names and key without escapes. Read without building the
// envelope as a JSON document, which on a small call costs more than everything else the native
// side does with it. Anything else is nothing here and goes through the general reader.
std::optional<BridgeCall> read_page_library_text(std::string_view text) {
  BridgeCall call;
  std::size_t at = 0;
  if (!take(text, at, R"({"kind":")")) return std::nullopt;
  if (take(text, at, R"(invoke","cmd":")")) {
    call.kind = BridgeCall::Kind::Invoke;
  } else if (take(text, at, R"(op","op":")")) {
    call.kind = BridgeCall::Kind::Op;
  } else {
    return std::nullopt;
  }
  auto name = take_plain_string(text, at);
  if (!name || name->empty() || !take(text, at, R"(,"key":")")) return std::nullopt;
  auto key = take_plain_string(text, at);
  if (!key || !take(text, at, R"(,"args":)") || text.size() < at + 1 || text.back() != '}') return std::nullopt;
  const std::string_view args = text.substr(at, text.size() - 1 - at);
  if (args != "{}") {
    auto read = core::parse_noting_repeats(args);
    if (!read) return std::nullopt;  // the general reader says what is wrong
    call.args = read->value.is_null() ? core::Json::object() : std::move(read->value);
    call.repeated = std::move(read->repeated);
  }
  call.name = *name;
  call.key = *key;
  return call;
}

}  // namespace

core::Result<BridgeCall> parse_bridge_message(core::Json message) {
  if (!message.is_object()) return core::fail("malformed call: expected an object");
  auto kind = message.find("kind");
  if (kind == message.end() || !kind->is_string()) return core::fail("malformed call: missing kind");
  BridgeCall call;
  const char* name_key = nullptr;
  if (*kind == "invoke") {
    call.kind = BridgeCall::Kind::Invoke;
    name_key = "cmd";
  } else if (*kind == "op") {
    call.kind = BridgeCall::Kind::Op;
    name_key = "op";
  } else {
    return core::fail("malformed call: unknown kind");
  }
  auto name = message.find(name_key);
  if (name == message.end() || !name->is_string() || name->get_ref<const std::string&>().empty())
    return core::fail(std::string("malformed call: missing ") + name_key);
  call.name = name->get<std::string>();
  if (auto key = message.find("key"); key != message.end() && key->is_string()) call.key = key->get<std::string>();
  if (auto args = message.find("args"); args != message.end() && !args->is_null()) call.args = std::move(*args);
  return call;
}

core::Result<BridgeCall> read_bridge_text(std::string_view text) {
  if (auto call = read_page_library_text(text)) return std::move(*call);
  auto read = core::parse_noting_repeats(text);
  if (!read) return core::fail("malformed call: " + read.error().text);
  auto repeated = std::move(read->repeated);
  auto call = parse_bridge_message(std::move(read->value));
  // Only a repeat inside the arguments concerns the command table.
  if (call && repeated && repeated->path.size() >= 1 && repeated->path.front() == "args") {
    repeated->path.erase(repeated->path.begin());
    call->repeated = std::move(repeated);
  }
  return call;
}

}  // namespace host
