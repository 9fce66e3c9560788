// Web-search keys: which provider is chosen for which keys, what is written, what is shown.
#include <gtest/gtest.h>

#include "gateway/models/web_search.h"
#include "test_env.h"

namespace gateway::models {
namespace {

using core::Json;

// Starting documents with one stored key and no "tools" section, so the provider choice has to be
// derived from the keys. The tavily entry carries an "enabled" flag, the minimax one does not.
const Json kMinimaxStored = Json::parse(R"({"plugins":{"entries":{"minimax":{"config":{"webSearch":{"apiKey":"mm-stored-key","region":"cn"}}}}}})");
const Json kTavilyStored = Json::parse(R"({"plugins":{"entries":{"tavily":{"enabled":true,"config":{"webSearch":{"apiKey":"tvly-stored"}}}}}})");

// apply_web_search edits the document in place and returns the chosen provider, so each row checks
// both results.
TEST(WebSearch, Matrix) {
  struct Case {
    const char* name;
    Json before;
    // Each key has three states: nullopt leaves the stored one alone, "" clears it, and other text
    // replaces it.
    WebSearchKeys keys;
    const char* provider;
    Json after;
  };
  // The choice is made from the keys as they stand after the merge: minimax if it has one, else
  // tavily, else "". In the second row only a tavily key is given, yet the stored mm-stored-key
  // still makes minimax win. Clearing keeps the entry with an empty apiKey. With both cleared,
  // "provider" is removed and "enabled" turns false, while the unrelated maxResults of 5 survives.
  const std::vector<Case> cases = {
      {"both keys", Json::object(), {"mm-key", "tv-key"}, "minimax",
       Json::parse(R"({"tools":{"web":{"search":{"enabled":true,"provider":"minimax"}}},"plugins":{"entries":{
         "minimax":{"config":{"webSearch":{"apiKey":"mm-key","region":"cn"}}},
         "tavily":{"enabled":true,"config":{"webSearch":{"apiKey":"tv-key"}}}}}})")},
      {"only tavily while minimax is stored", kMinimaxStored, {std::nullopt, "tv-key"}, "minimax",
       Json::parse(R"({"tools":{"web":{"search":{"enabled":true,"provider":"minimax"}}},"plugins":{"entries":{
         "minimax":{"config":{"webSearch":{"apiKey":"mm-stored-key","region":"cn"}}},
         "tavily":{"enabled":true,"config":{"webSearch":{"apiKey":"tv-key"}}}}}})")},
      {"minimax cleared while tavily is stored", kTavilyStored, {"", std::nullopt}, "tavily",
       Json::parse(R"({"tools":{"web":{"search":{"enabled":true,"provider":"tavily"}}},"plugins":{"entries":{
         "minimax":{"config":{"webSearch":{"apiKey":"","region":"cn"}}},
         "tavily":{"enabled":true,"config":{"webSearch":{"apiKey":"tvly-stored"}}}}}})")},
      {"both cleared", Json::parse(R"({"tools":{"web":{"search":{"enabled":true,"provider":"minimax","maxResults":5}}}})"),
       {"", ""}, "",
       Json::parse(R"({"tools":{"web":{"search":{"enabled":false,"maxResults":5}}},"plugins":{"entries":{
         "minimax":{"config":{"webSearch":{"apiKey":"","region":"cn"}}},
         "tavily":{"enabled":false,"config":{"webSearch":{"apiKey":""}}}}}})")},
      {"neither given: tools brought in line", kTavilyStored, {std::nullopt, std::nullopt}, "tavily",
       Json::parse(R"({"tools":{"web":{"search":{"enabled":true,"provider":"tavily"}}},"plugins":{"entries":{
         "tavily":{"enabled":true,"config":{"webSearch":{"apiKey":"tvly-stored"}}}}}})")},
      {"tools was a text", Json::parse(R"({"tools":"x"})"), {std::nullopt, std::nullopt}, "",
       Json::parse(R"({"tools":{"web":{"search":{"enabled":false}}}})")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A copy, because the call changes its argument and the table is const.
    Json root = c.before;
    EXPECT_EQ(apply_web_search(root, c.keys), c.provider);
    EXPECT_EQ(root, c.after);
  }
  // A root that is not an object still yields a provider from the given keys, but the document
  // stays as it was.
  Json array = Json::array();
  EXPECT_EQ(apply_web_search(array, {"k", std::nullopt}), "minimax");
  EXPECT_EQ(array, Json::array());
}

TEST(WebSearch, View) {
  // Without a document the view holds "configured" alone; an empty document gives the full set of
  // fields, blank or false.
  EXPECT_EQ(web_search_view(std::nullopt), Json::parse(R"({"configured":false})"));
  EXPECT_EQ(web_search_view(Json::object()),
            Json::parse(R"({"configured":false,"provider":"","minimaxKeyConfigured":false,"minimaxKeyMasked":"",
                            "tavilyKeyConfigured":false,"tavilyKeyMasked":""})"));
  // Joins the two stored entries so both masks show in one view. A mask keeps the first six and
  // last four characters: "mm-stored-key" becomes "mm-sto****-key".
  Json both = kMinimaxStored;
  both["plugins"]["entries"]["tavily"] = kTavilyStored["plugins"]["entries"]["tavily"];
  both["tools"] = Json::parse(R"({"web":{"search":{"provider":"minimax"}}})");
  EXPECT_EQ(web_search_view(both),
            Json::parse(R"({"configured":true,"provider":"minimax","minimaxKeyConfigured":true,
                            "minimaxKeyMasked":"mm-sto****-key","tavilyKeyConfigured":true,"tavilyKeyMasked":"tvly-s****ored"})"));
}

class WebSearchFile : public testenv::SupervisorTest {};

TEST_F(WebSearchFile, CreatesTheFileTrimsKeysAndLogsWordsOnly) {
  EXPECT_EQ(get_web_search_config(), Json::parse(R"({"configured":false})"));
  // Starts with no file. The tavily key is not given, so the new document gets no tavily entry at
  // all, not even an empty one.
  ASSERT_EQ(configure_web_search({"  mm-0123456789  ", std::nullopt}), "ok");
  const Json doc = Json::parse(read(oc_home / "openclaw.json"));
  EXPECT_EQ(doc, Json::parse(R"({"tools":{"web":{"search":{"enabled":true,"provider":"minimax"}}},"plugins":{"entries":{
                                  "minimax":{"config":{"webSearch":{"apiKey":"mm-0123456789","region":"cn"}}}}}})"));
  EXPECT_TRUE(logged(spdlog::level::info, "configure_web_search: provider=minimax minimax=已填 tavily=不动 -> " +
                                              (oc_home / "openclaw.json").string()));
  // Blanks trim down to "", which counts as clearing the key rather than as leaving it alone; with
  // no other key stored, the provider in the log line is empty.
  ASSERT_EQ(configure_web_search({"   ", std::nullopt}), "ok");
  EXPECT_TRUE(logged(spdlog::level::info, "configure_web_search: provider= minimax=清空 tavily=不动 -> " +
                                              (oc_home / "openclaw.json").string()));
  // Runs last so it covers the records of both calls. The digits are part of the key, so finding
  // them would mean key text reached the log.
  for (const auto& r : logs()) EXPECT_EQ(r.text.find("0123456789"), std::string::npos) << r.text;
}

}  // namespace
}  // namespace gateway::models
