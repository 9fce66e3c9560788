/*
 * Exercises a command table from registration to reply: commands are declared with typed
 * arguments, called with JSON, and answered through a callback with either a value or an error
 * text. Argument checks come before the body, so a rejected call produces its text without running
 * the command. Synchronous and coroutine bodies share one reply path, and exceptions thrown in
 * them arrive as errors. The last test covers the JSON reader that notes a repeated key, which is
 * the information dispatch can take as an extra argument to reject a call.
 */
#include <gtest/gtest.h>

#include <future>

#include "core/command.h"

namespace core {
namespace {

// Runs one call and waits for its reply (asynchronous bodies answer from a runtime thread).
Outcome call(const CommandTable& table, std::string_view name, const Json& args) {
  std::promise<Outcome> done;
  auto result = done.get_future();
  // The callback refers to a promise on this stack frame, so the function must not return before
  // the reply has come. A command that never answers hangs the test, and one that answers twice
  // makes set_value throw.
  table.dispatch(name, args, nullptr, [&done](Outcome o) { done.set_value(std::move(o)); });
  return result.get();
}

// One small command per behaviour, so each row in the tables below can name the behaviour it
// checks.
CommandTable table() {
  CommandTable t;
  t.sync("echo_name", {required("name", ArgType::String)},
         [](const Invocation& inv) -> Json { return inv.args.str("name"); });
  // Reports presence for limit but the value for flag. A null counts as absent for both:
  // {"limit":null,"flag":null} gives false and false, while {"limit":7} gives true for limit.
  t.sync("opt", {optional("limit", ArgType::UInt64), optional("flag", ArgType::Bool)},
         [](const Invocation& inv) -> Json {
           return {{"limit", inv.args.has("limit")}, {"flag", inv.args.opt_bool("flag").value_or(false)}};
         });
  // An argument of type Value takes null as a real value: {"v":null} returns null, whereas {} is
  // rejected because the key is missing.
  t.sync("value", {required("v", ArgType::Value)}, [](const Invocation& inv) { return inv.args.value("v"); });
  t.sync("fails", {}, [](const Invocation&) -> Json { throw CommandError("写入配置失败: disk full"); });
  // The invocation is taken by value so that it lives in the coroutine frame; a reference could
  // dangle once the body runs after dispatch has returned. Dereferencing the optional relies on n
  // being declared required. With n = 41 the reply is 42.
  t.async("async_ok", {required("n", ArgType::UInt64)},
          [](Invocation inv) -> Task<Json> { co_return *inv.args.opt_u64("n") + 1; });
  t.async("async_fails", {}, [](Invocation) -> Task<Json> {
    throw CommandError("连接失败");
    // Never reached, but a co_ keyword is what makes this lambda a coroutine. Without it the throw
    // would happen while the lambda is being called, not inside the task.
    co_return nullptr;
  });
  t.async("async_blocking", {}, [](Invocation) -> Task<Json> {
    // The coroutine suspends until the blocking function has delivered 41, then goes on to answer
    // 42.
    int v = co_await blocking([] { return 41; });
    co_return v + 1;
  });
  return t;
}

TEST(CommandDispatch, Rejections) {
  const CommandTable t = table();
  struct Case {
    const char* name;
    const char* args;
    const char* error;
  };
  // Expected texts are compared whole, so wording is part of the contract. An array as arguments
  // behaves like an object without keys, and a negative integer is an invalid value for u64 while
  // a string is an invalid type. Texts thrown by a body come through unchanged, without a prefix.
  const std::vector<Case> cases = {
      {"nope", "{}", "Command nope not found"},
      {"echo_name", "{}", "command echo_name missing required key name"},
      {"echo_name", "[]", "command echo_name missing required key name"},
      {"echo_name", R"({"name":5})", "invalid args `name` for command `echo_name`: invalid type: integer `5`, expected a string"},
      {"echo_name", R"({"name":null})", "invalid args `name` for command `echo_name`: invalid type: null, expected a string"},
      {"opt", R"({"limit":-1})", "invalid args `limit` for command `opt`: invalid value: integer `-1`, expected u64"},
      {"opt", R"({"limit":"3"})", "invalid args `limit` for command `opt`: invalid type: string \"3\", expected u64"},
      {"opt", R"({"flag":{}})", "invalid args `flag` for command `opt`: invalid type: map, expected a boolean"},
      {"value", "{}", "command value missing required key v"},
      {"fails", "{}", "写入配置失败: disk full"},
      {"async_fails", "{}", "连接失败"},
  };
  for (const auto& c : cases) {
    const Outcome o = call(t, c.name, Json::parse(c.args));
    EXPECT_FALSE(o.has_value()) << c.name << " " << c.args;
    EXPECT_EQ(o.error().text, c.error);
  }
}

TEST(CommandDispatch, Results) {
  const CommandTable t = table();
  struct Case {
    const char* name;
    const char* args;
    const char* result;
  };
  const std::vector<Case> cases = {
      {"echo_name", R"({"name":"x","extra":1})", R"("x")"},
      {"opt", "{}", R"({"flag":false,"limit":false})"},
      {"opt", R"({"limit":null,"flag":null})", R"({"flag":false,"limit":false})"},
      {"opt", R"({"limit":7,"flag":true})", R"({"flag":true,"limit":true})"},
      {"value", R"({"v":null})", "null"},
      {"value", R"({"v":[1,"a"]})", R"([1,"a"])"},
      {"async_ok", R"({"n":41})", "42"},
      {"async_blocking", "{}", "42"},
  };
  for (const auto& c : cases) {
    const Outcome o = call(t, c.name, Json::parse(c.args));
    ASSERT_TRUE(o.has_value()) << c.name << ": " << o.error().text;
    EXPECT_EQ(o.value(), Json::parse(c.result)) << c.name << " " << c.args;
  }
}

// A typed record's own reading rules and a key the call's text repeated: both reject the call with
// the invalid-argument text before the body runs; undeclared keys are never looked at.
TEST(CommandDispatch, CheckedArgumentsAndRepeatedKeys) {
  CommandTable t;
  // Counts bodies that really ran, which separates a call rejected beforehand from one that failed
  // inside the command.
  int ran = 0;
  // Stands in for a record reader: its failure text is appended to the usual prefix naming the
  // argument and the command.
  auto needs_id = [](const Json& v) -> Result<void> {
    for (const auto& e : v)
      if (!e.contains("id")) return fail("missing field `id`");
    return {};
  };
  t.sync("records", {checked(optional("list", ArgType::Array), needs_id), optional("other", ArgType::Value)},
         [&](const Invocation&) -> Json { return ++ran; });
  auto run = [&](const char* args, std::optional<RepeatedKey> repeated) {
    std::promise<Outcome> done;
    t.dispatch("records", Json::parse(args), nullptr, [&](Outcome o) { done.set_value(std::move(o)); }, repeated);
    // Taking the future after dispatch works because the promise keeps a value that was set
    // earlier.
    return done.get_future().get();
  };
  struct Case {
    const char* args;
    std::optional<RepeatedKey> repeated;
    const char* error;  // null: accepted
  };
  // The first path element names the argument at fault; with an empty path the repeated key is
  // itself the argument. So {"list","0"} with id blames list, {} with other blames other, and a
  // path under the undeclared unknown is ignored.
  const std::vector<Case> cases = {
      {R"({"list":[{"id":1},{"x":2}]})", std::nullopt, "invalid args `list` for command `records`: missing field `id`"},
      {R"({"list":[{"id":1}]})", RepeatedKey{{"list", "0"}, "id"},
       "invalid args `list` for command `records`: duplicate field `id`"},
      {R"({"other":{}})", RepeatedKey{{}, "other"}, "invalid args `other` for command `records`: duplicate field `other`"},
      {R"({"list":[{"id":1}]})", RepeatedKey{{"unknown"}, "a"}, nullptr},
      {R"({"list":null})", std::nullopt, nullptr},
  };
  for (const auto& c : cases) {
    const Outcome o = run(c.args, c.repeated);
    if (c.error) {
      ASSERT_FALSE(o.has_value()) << c.args;
      EXPECT_EQ(o.error().text, c.error);
    } else {
      EXPECT_TRUE(o.has_value()) << c.args << ": " << o.error().text;
    }
  }
  // Two of the five rows are accepted: the repeat under an undeclared key and the null list.
  EXPECT_EQ(ran, 2);
}

TEST(JsonText, NotesTheFirstRepeatedKey) {
  struct Case {
    const char* text;
    std::optional<std::vector<std::string>> path;  // null: no repeat
    const char* key;
  };
  // The path leads to the object holding the repeat, with array positions written as decimal
  // strings: the second element of b gives {"b","1"}. Where several keys repeat, the earliest in
  // the text is reported. The same key in sibling objects is no repeat.
  const std::vector<Case> cases = {
      {R"({"a":1,"b":[{"x":1},{"y":2,"y":3}]})", std::vector<std::string>{"b", "1"}, "y"},
      {R"({"a":1,"a":2,"c":{"d":1,"d":1}})", std::vector<std::string>{}, "a"},
      {R"({"a":{"k":1},"b":{"k":1},"c":[{"k":1},{"k":2}]})", std::nullopt, ""},
      {R"([1,"s",null,true,1.5,{"":{}}])", std::nullopt, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const auto read = parse_noting_repeats(c.text);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->value, Json::parse(c.text));  // the same tree the ordinary parser builds
    ASSERT_EQ(read->repeated.has_value(), c.path.has_value());
    if (c.path) {
      EXPECT_EQ(read->repeated->path, *c.path);
      EXPECT_EQ(read->repeated->key, c.key);
    }
  }
  // Covers empty and cut-off texts, text after a complete value, a trailing comma and a byte that
  // is not valid UTF-8.
  for (const char* bad : {"", "{", "{} x", "[1,]", "\"\xff\""}) {
    const auto read = parse_noting_repeats(bad);
    ASSERT_FALSE(read) << bad;
    EXPECT_FALSE(read.error().text.empty()) << bad;  // what is wrong, for the caller to pass on
  }
  // One level more than the limit allows. The number is spelled out in the expected text, so
  // changing kMaxJsonDepth means changing it here too.
  const std::string deep = std::string(kMaxJsonDepth + 1, '[') + std::string(kMaxJsonDepth + 1, ']');
  const auto read = parse_noting_repeats(deep);
  ASSERT_FALSE(read);
  EXPECT_EQ(read.error().text, "JSON nested deeper than 256 levels");
}

}  // namespace
}  // namespace core
