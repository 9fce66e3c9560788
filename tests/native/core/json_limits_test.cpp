// JSON texts from outside: nesting beyond the limit is refused before anything recurses over it.
#include <gtest/gtest.h>

#include <string>

#include "core/json.h"

namespace {

// Wraps inner in depth pairs of open and close: nested(2) gives [[1]], and with {"a": and } as the
// pair, depth 1 gives {"a":1}.
std::string nested(std::size_t depth, const std::string& open = "[", const std::string& close = "]",
                   const std::string& inner = "1") {
  std::string text;
  for (std::size_t i = 0; i < depth; ++i) text += open;
  text += inner;
  for (std::size_t i = 0; i < depth; ++i) text += close;
  return text;
}

}  // namespace

TEST(JsonLimits, DepthIsCountedOutsideStringsOnly) {
  // An empty container counts as a level, so {"a":[{"b":{}}]} is 4 deep. An escaped quote does not
  // end a string, but a quote after an escaped backslash does: the key "k\\" closes there, and the
  // array behind it is counted, giving 3.
  const struct {
    std::string text;
    std::size_t depth;
  } cases[] = {
      {"1", 0},
      {"[]", 1},
      {R"({"a":[{"b":{}}]})", 4},
      {R"(["[[[[[[", "{{{{"])", 1},
      {R"(["\"[[[[", {"k\\":[1]}])", 3},
      {nested(300), 300},
      {nested(40, R"({"a":)", "}"), 40},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text.substr(0, 40));
    EXPECT_EQ(core::json_depth(c.text), c.depth);
  }
}

TEST(JsonLimits, ParseRefusesDeepTextsWithAClearErrorAndReadsTheRest) {
  // Just past the limit, and far past it, where a recursive reader could exhaust the stack.
  for (const std::size_t depth : {std::size_t{core::kMaxJsonDepth + 1}, std::size_t{100'000}}) {
    const auto r = core::parse_json(nested(depth));
    ASSERT_FALSE(r.has_value());
    EXPECT_EQ(r.error().text, "JSON nested deeper than " + std::to_string(core::kMaxJsonDepth) + " levels");
  }
  // Exactly kMaxJsonDepth levels must still be read; the limit is inclusive.
  const auto at_limit = core::parse_json(nested(core::kMaxJsonDepth, R"({"a":)", "}"));
  ASSERT_TRUE(at_limit.has_value()) << at_limit.error().text;
  EXPECT_TRUE(at_limit->is_object());

  // A high surrogate without its low half is no character, and the error has to say so.
  const auto bad = core::parse_json(R"({"a":"\ud800"})");
  ASSERT_FALSE(bad.has_value());
  EXPECT_NE(bad.error().text.find("surrogate"), std::string::npos) << bad.error().text;
  EXPECT_FALSE(core::parse_json("").has_value());
  EXPECT_EQ(core::parse_json(R"( {"k":[1,"x"]} )").value(), (core::Json{{"k", {1, "x"}}}));
}
