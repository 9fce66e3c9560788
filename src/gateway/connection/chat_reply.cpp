/*
 * Turns a chat-completions body into the content strings of its choices in two passes. While the
 * parser runs, a callback follows the nesting on a stack of frames and notes the first repeated
 * key that matters, since the finished tree keeps one value per key. Afterwards the tree is walked
 * and each needed field is checked for presence and type. A failure anywhere discards the strings
 * gathered so far.
 */
#include "gateway/connection/chat_reply.h"

#include <set>

#include "core/json.h"

namespace gateway::connection {
namespace {

using core::Json;

// Which record an object in the answer is, by its place: the answer itself, a choice (element of
// `choices`), a choice's `message`, or something we do not read.
enum class Record { Answer, Choice, Message, Other };

// One object or array still open during parsing; last_key tells what the next nested value belongs
// to, and keys only ever holds the watched key.
struct Frame {
  Record record;
  bool is_array;
  std::set<std::string> keys;
  std::string last_key;
};

// The one key each record must not repeat, and the record of the value under it.
const char* required_key(Record r) {
  switch (r) {
    case Record::Answer: return "choices";
    case Record::Choice: return "message";
    case Record::Message: return "content";
    case Record::Other: return nullptr;
  }
  return nullptr;
}

std::string type_name(const Json& v) {
  switch (v.type()) {
    case Json::value_t::null: return "null";
    case Json::value_t::boolean: return "boolean `" + v.dump() + "`";
    case Json::value_t::string: return "string " + v.dump();
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned: return "integer `" + v.dump() + "`";
    case Json::value_t::number_float: return "floating point `" + v.dump() + "`";
    case Json::value_t::array: return "sequence";
    case Json::value_t::object: return "map";
    default: return "value";
  }
}

// The pointer refers into obj, so obj must outlive it; expected is used only when obj is not an
// object.
core::Result<const Json*> field(const Json& obj, const char* name, const char* expected) {
  if (!obj.is_object()) return core::fail("invalid type: " + type_name(obj) + ", expected " + expected);
  auto it = obj.find(name);
  if (it == obj.end()) return core::fail(std::string("missing field `") + name + "`");
  return &*it;
}

}  // namespace

core::Result<std::vector<std::string>> parse_chat_reply(std::string_view body) {
  if (auto depth = core::check_json_depth(body); !depth) return std::unexpected(depth.error());
  std::vector<Frame> stack;
  std::string duplicate;
  // In {"choices":[{"message":{"content":"a","content":"b"}}]} the frames are Answer, Answer
  // (array), Choice, Message; the second "content" fails to insert and is recorded as the
  // duplicate.
  auto track = [&](int, Json::parse_event_t event, Json& parsed) -> bool {
    switch (event) {
      case Json::parse_event_t::object_start:
      case Json::parse_event_t::array_start: {
        Record r = Record::Other;
        if (stack.empty()) {
          r = event == Json::parse_event_t::object_start ? Record::Answer : Record::Other;
        } else {
          const Frame& parent = stack.back();
          if (parent.record == Record::Answer && !parent.is_array && parent.last_key == "choices")
            r = Record::Answer;  // the `choices` array; its objects are choices
          else if (parent.record == Record::Answer && parent.is_array)
            r = Record::Choice;
          else if (parent.record == Record::Choice && parent.last_key == "message")
            r = Record::Message;
        }
        stack.push_back({r, event == Json::parse_event_t::array_start, {}, {}});
        break;
      }
      case Json::parse_event_t::key: {
        Frame& f = stack.back();
        f.last_key = parsed.get<std::string>();
        const char* watched = required_key(f.record);
        // For Other records watched is null, so repeats of unread keys pass; only the first
        // duplicate is kept.
        if (!f.is_array && watched && f.last_key == watched && !f.keys.insert(f.last_key).second &&
            duplicate.empty())
          duplicate = f.last_key;
        break;
      }
      case Json::parse_event_t::object_end:
      case Json::parse_event_t::array_end:
        if (!stack.empty()) stack.pop_back();
        break;
      case Json::parse_event_t::value:
        break;
    }
    // Returning false would drop the value from the tree.
    return true;
  };

  Json answer;
  try {
    answer = Json::parse(body.begin(), body.end(), track);
  } catch (const Json::exception& e) {
    return core::fail(e.what());
  }
  // Tested before the tree is walked, so a duplicate is reported ahead of a missing or mistyped
  // field; a syntax error has already returned.
  if (!duplicate.empty()) return core::fail("duplicate field `" + duplicate + "`");

  const auto choices = field(answer, "choices", "struct ChatResponse");
  if (!choices) return std::unexpected(choices.error());
  if (!(*choices)->is_array())
    return core::fail("invalid type: " + type_name(**choices) + ", expected a sequence");
  // An empty choices array leaves this empty and still succeeds; the caller decides what that
  // means.
  std::vector<std::string> contents;
  for (const Json& choice : **choices) {
    const auto message = field(choice, "message", "struct Choice");
    if (!message) return std::unexpected(message.error());
    const auto content = field(**message, "content", "struct ResponseMessage");
    if (!content) return std::unexpected(content.error());
    // A null content fails here as "invalid type: null, expected a string", even if earlier
    // choices were good.
    if (!(*content)->is_string())
      return core::fail("invalid type: " + type_name(**content) + ", expected a string");
    contents.push_back((*content)->get<std::string>());
  }
  return contents;
}

}  // namespace gateway::connection
