/*
 * Feeds a table of chat reply bodies to parse_chat_reply and checks what comes back. A row's two
 * expectations choose the check: an error text means parsing must fail with a message starting
 * that way, a content means the first result must equal it, and neither means success with no
 * contents at all.
 */
#include <gtest/gtest.h>

#include "gateway/connection/chat_reply.h"

namespace gc = gateway::connection;

TEST(ChatReply, ParseTable) {
  struct Case {
    const char* body;
    const char* content;  // first choice's content, or nullptr when parsing fails
    const char* error;    // start of the failure text
  };
  // A repeated key is refused for choices, message and content, but inside an object the parser
  // has no use for, such as "extra", it does no harm.
  const Case cases[] = {
      {R"({"choices":[{"message":{"content":"hi","role":"assistant"}}],"id":"x"})", "hi", nullptr},
      {R"({"choices":[{"message":{"content":"a"}},{"message":{"content":"b"}}]})", "a", nullptr},
      {R"({"choices":[{"message":{"content":"x"},"extra":{"content":1,"content":2}}]})", "x", nullptr},
      {R"({"choices":[]})", nullptr, nullptr},
      {R"({"id":"x"})", nullptr, "missing field `choices`"},
      {R"({"choices":[{"index":0}]})", nullptr, "missing field `message`"},
      {R"({"choices":[{"message":{"role":"assistant"}}]})", nullptr, "missing field `content`"},
      {R"({"choices":[{"message":{"content":5}}]})", nullptr, "invalid type: integer `5`, expected a string"},
      {R"({"choices":[{"message":{"content":null}}]})", nullptr, "invalid type: null, expected a string"},
      {R"({"choices":[],"choices":[]})", nullptr, "duplicate field `choices`"},
      {R"({"choices":[{"message":{"content":"a","content":"b"}}]})", nullptr, "duplicate field `content`"},
      {R"({"choices":[{"message":{"content":"a"},"message":{"content":"b"}}]})", nullptr, "duplicate field `message`"},
      {"not json", nullptr, "[json.exception.parse_error"},
      {"", nullptr, "[json.exception.parse_error"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.body);
    const auto contents = gc::parse_chat_reply(c.body);
    // Must be tested before content, which is null both in failing rows and in the row with empty
    // choices.
    if (c.error) {
      ASSERT_FALSE(contents) << "parsed";
      // rfind from position 0 can match only at the start, so this compares a prefix and leaves
      // the rest of the message free.
      EXPECT_EQ(contents.error().text.rfind(c.error, 0), 0u) << contents.error().text;
      continue;
    }
    ASSERT_TRUE(contents) << contents.error().text;
    if (!c.content) {
      EXPECT_TRUE(contents->empty());
      continue;
    }
    ASSERT_FALSE(contents->empty());
    EXPECT_EQ(contents->front(), c.content);
  }
}
