#include <gtest/gtest.h>

#include <optional>

#include "host/bridge_message.h"
#include "host/page_script.h"

namespace host {
namespace {

TEST(BridgeMessage, Parses) {
  auto call = *parse_bridge_message(core::Json::parse(R"({"kind":"invoke","cmd":"x","args":{"a":1}})"));
  EXPECT_EQ(call.kind, BridgeCall::Kind::Invoke);
  EXPECT_EQ(call.name, "x");
  EXPECT_EQ(call.args, core::Json::parse(R"({"a":1})"));
  EXPECT_EQ(call.key, "");
  auto keyed = *parse_bridge_message(core::Json::parse(R"({"kind":"invoke","cmd":"x","key":"k1"})"));
  EXPECT_EQ(keyed.key, "k1");

  auto op = *parse_bridge_message(core::Json::parse(R"({"kind":"op","op":"window.minimize"})"));
  EXPECT_EQ(op.kind, BridgeCall::Kind::Op);
  EXPECT_EQ(op.args, core::Json::object());
  // Arguments that are no object still reach the command table, which reports the missing keys.
  auto odd = *parse_bridge_message(core::Json::parse(R"({"kind":"invoke","cmd":"x","args":[1]})"));
  EXPECT_EQ(odd.args, core::Json::parse("[1]"));
}

// The page library's texts are read without a JSON document for the envelope; whatever a text is,
// the answer must be the one the general reader gives.
TEST(BridgeMessage, TextReadsAsItsJsonDocument) {
  const char* texts[] = {
      // the page library's own shape
      R"({"kind":"invoke","cmd":"get_app_version","key":"0123abcd","args":{}})",
      R"({"kind":"op","op":"window.minimize","key":"k","args":{"label":"main"}})",
      R"({"kind":"invoke","cmd":"汐朵","key":"k","args":{"text":"a\"}b","n":[1,{"c":null}]}})",
      R"({"kind":"invoke","cmd":"x","key":"k","args":null})",
      R"({"kind":"invoke","cmd":"x","key":"k","args":[1]})",
      R"({"kind":"invoke","cmd":"x","key":"","args":"s"})",
      // near misses: escapes, other order, extra members, trailing text, broken JSON
      R"({"kind":"invoke","cmd":"a\"b","key":"k","args":{}})",
      R"({"kind":"invoke","cmd":"x","key":"k\u0041","args":{}})",
      R"({"kind":"invoke","cmd":"x","args":{},"key":"k"})",
      R"({"kind":"invoke","cmd":"x","key":"k","args":{},"extra":1})",
      R"({"kind":"invoke","cmd":"x","key":"k","args":{"a":1},"key":"other"})",
      R"({"kind":"invoke","cmd":"x","key":"k","args":{}} )",
      R"({"kind":"invoke","cmd":"x","key":"k","args":{}}})",
      R"({"kind":"invoke","cmd":"x","key":"k","args":})",
      R"({"kind":"invoke","cmd":"x","key":"k","args":{})",
      R"({"kind":"invoke","cmd":"","key":"k","args":{}})",
      R"({"kind":"op","cmd":"x","key":"k","args":{}})",
      R"({"kind":"invoke","cmd":"x","key":"k"})",
      R"({"kind":"other","cmd":"x","key":"k","args":{}})",
      "", "null", "not json", R"({"kind":"invoke")",
  };
  for (const char* text : texts) {
    SCOPED_TRACE(text);
    const auto fast = read_bridge_text(text);
    const auto doc = core::parse_json(text);
    const auto general =
        doc ? parse_bridge_message(*doc) : core::Result<BridgeCall>(core::fail("malformed call: " + doc.error().text));
    ASSERT_EQ(fast.has_value(), general.has_value());
    if (!general) {
      EXPECT_EQ(fast.error().text, general.error().text);
      continue;
    }
    const auto& a = *fast;
    const auto& b = *general;
    EXPECT_EQ(a.kind, b.kind);
    EXPECT_EQ(a.name, b.name);
    EXPECT_EQ(a.key, b.key);
    EXPECT_EQ(a.args, b.args);
  }
}

// A text that cannot be read says why; one nested too deeply is refused before a value is built
// (whatever the page sends, in the envelope or inside the arguments).
TEST(BridgeMessage, UnreadableTextsSayWhatIsWrong) {
  const std::string deep_args = R"({"kind":"invoke","cmd":"x","key":"k","args":{"v":)" + std::string(100'000, '[') +
                                std::string(100'000, ']') + "}}";
  const std::string deep_envelope = std::string(60'000, '[') + std::string(60'000, ']');
  const struct {
    std::string text;
    std::string error_part;
  } cases[] = {
      {R"({"kind":"invoke","cmd":"x","key":"k","args":{"s":"\ud800"}})", "surrogate"},
      {R"({"kind":"invoke","cmd":"x","key":"k","args":{"s":"\ud800"}, "extra":1})", "surrogate"},
      {"not json", "syntax error"},
      {deep_args, "JSON nested deeper than 256 levels"},
      {deep_envelope, "JSON nested deeper than 256 levels"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text.substr(0, 60));
    const auto r = read_bridge_text(c.text);
    ASSERT_FALSE(r.has_value());
    EXPECT_EQ(r.error().text.rfind("malformed call: ", 0), 0u) << r.error().text;
    EXPECT_NE(r.error().text.find(c.error_part), std::string::npos) << r.error().text;
  }
}

// A key repeated inside the arguments is seen while the text is read (a tree no longer shows it)
// and travels with the call, its path starting below "args"; repeats elsewhere do not.
TEST(BridgeMessage, RepeatedArgumentKeysTravelWithTheCall) {
  struct Case {
    const char* text;
    std::optional<std::vector<std::string>> path;
    const char* key;
  };
  const std::vector<Case> cases = {
      {R"({"kind":"invoke","cmd":"c","key":"k","args":{"models":[{"id":"a","name":"A","id":"b"}]}})",
       std::vector<std::string>{"models", "0"}, "id"},
      {R"({"kind":"invoke", "cmd":"c","key":"k","args":{"p":1,"p":2}})", std::vector<std::string>{}, "p"},
      {R"({"kind":"invoke","cmd":"c","key":"k","key":"k","args":{"p":1}})", std::nullopt, ""},
      {R"({"kind":"invoke","cmd":"c","key":"k","args":{"p":{"q":1},"r":{"q":1}}})", std::nullopt, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const auto call = read_bridge_text(c.text);
    ASSERT_TRUE(call);
    ASSERT_EQ(call->repeated.has_value(), c.path.has_value());
    if (!c.path) continue;
    EXPECT_EQ(call->repeated->path, *c.path);
    EXPECT_EQ(call->repeated->key, c.key);
  }
}

const PageBinding kPage{"myapp", "mychannel", "__MYAPP__", {"main"}};

TEST(BridgeKey, FreshAndUnguessableEachTime) {
  const std::string a = bridge_key(), b = bridge_key();
  EXPECT_EQ(a.size(), 32u);
  EXPECT_NE(a, b);
  EXPECT_EQ(a.find_first_not_of("0123456789abcdef"), std::string::npos);
  EXPECT_NE(page_script(kPage, core::Json::object(), a).find("\"" + a + "\""), std::string::npos);
}

TEST(BridgeMessage, Malformed) {
  for (const char* text : {"null", "[]", "\"invoke\"", R"({"cmd":"x"})", R"({"kind":"other","cmd":"x"})",
                           R"({"kind":"invoke"})", R"({"kind":"invoke","cmd":""})", R"({"kind":"op","cmd":"x"})",
                           R"({"kind":"invoke","cmd":5})"}) {
    EXPECT_FALSE(parse_bridge_message(core::Json::parse(text))) << text;
  }
}

TEST(PageScript, ConfigIsEmbeddedAsData) {
  const std::string script = page_script(kPage, {{"cloudBaseUrl", "http://127.0.0.1:18800"}, {"note", "</script>\u2028'\""}}, "k");
  EXPECT_NE(script.find(R"("cloudBaseUrl":"http://127.0.0.1:18800")"), std::string::npos);
  EXPECT_EQ(script.find("__CONFIG__"), std::string::npos);
  // Non-ASCII text is escaped, so nothing in the value can end the expression.
  EXPECT_NE(script.find("\\u2028"), std::string::npos);
  EXPECT_EQ(page_script(kPage, core::Json::array(), "k").find("[]"), std::string::npos);
}

// The application's names, and nothing else, reach the script.
TEST(PageScript, UsesTheApplicationsChannelAndGlobal) {
  const std::string script = page_script(kPage, core::Json::object(), "k");
  EXPECT_NE(script.find(R"(handlers["mychannel"])"), std::string::npos);
  EXPECT_NE(script.find(R"(var global = "__MYAPP__";)"), std::string::npos);
  EXPECT_EQ(script.find("__GLOBAL__"), std::string::npos);
  EXPECT_EQ(script.find("__CHANNEL__"), std::string::npos);
  EXPECT_EQ(event_delivery_body("__MYAPP__"),
            "const api = window[\"__MYAPP__\"];\nif (api) for (const e of JSON.parse(text)) api.deliver(e[0], e[1]);");
}

// Queued events reach the page as one ASCII JSON text, in order, without those it does not listen to.
TEST(PageScript, EventBatchTextKeepsOrderAndOnlyWantedEvents) {
  const std::vector<QueuedEvent> batch = {
      {"gateway:event", {{"a", "汐\u2028"}}}, {"other", 1}, {"gateway:event", core::Json::array({2})}, {"汐", nullptr}};
  const auto all = [](const std::string&) { return true; };
  EXPECT_EQ(event_batch_text(batch, [](const std::string& n) { return n == "gateway:event"; }),
            R"([["gateway:event",{"a":"\u6c50\u2028"}],["gateway:event",[2]]])");
  EXPECT_EQ(core::Json::parse(event_batch_text(batch, all)),
            core::Json::parse(R"([["gateway:event",{"a":"汐\u2028"}],["other",1],["gateway:event",[2]],["汐",null]])"));
  EXPECT_EQ(event_batch_text(batch, [](const std::string&) { return false; }), "");
  EXPECT_EQ(event_batch_text({}, all), "");
}

TEST(EventQueue, OnlyThePushIntoAnEmptyQueueAsksForADelivery) {
  EventQueue queue;
  EXPECT_TRUE(queue.push("a", 1));
  EXPECT_FALSE(queue.push("b", 2));
  const auto first = queue.take();
  ASSERT_EQ(first.size(), 2u);
  EXPECT_EQ(first[0].name, "a");
  EXPECT_EQ(first[1].payload, 2);
  EXPECT_TRUE(queue.take().empty());
  EXPECT_TRUE(queue.push("c", 3));  // emptied: the next event asks again
}

}  // namespace
}  // namespace host
