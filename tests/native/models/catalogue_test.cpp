// The pure pieces: catalogue, model records, model references, key masks.
#include <gtest/gtest.h>

#include "gateway/models/key_mask.h"
#include "gateway/models/model_desc.h"
#include "gateway/models/model_ref.h"
#include "gateway/models/provider_catalogue.h"

namespace gateway::models {
namespace {

using core::Json;

TEST(Catalogue, KnownProviders) {
  struct Case {
    const char* id;
    const char* api;
    const char* path;
    bool auth_header;
    std::vector<std::string> models;
  };
  const std::vector<Case> cases = {
      {"qwen", "openai-completions", "/compatible-mode/v1", false, {"qwen3.8-max"}},
      {"zhipu", "openai-completions", "/api/paas/v4", false, {"glm-5.2"}},
      {"openai", "openai-completions", "/v1", false, {"gpt-5.5"}},
      {"minimax", "openai-completions", "/v1", false, {"MiniMax-M3"}},
      {"deepseek", "openai-completions", "/v1", false, {"deepseek-v4-pro", "deepseek-v4-flash"}},
      {"moonshot", "openai-completions", "/v1", false, {"kimi-k3"}},
      {"anthropic", "anthropic-messages", "", true, {"claude-sonnet-5"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    const auto d = provider_defaults(c.id);
    EXPECT_EQ(d.api, c.api);
    EXPECT_EQ(d.auth_header, c.auth_header);
    ASSERT_TRUE(d.base_url.starts_with("https://"));
    const auto host_end = d.base_url.find('/', 8);
    EXPECT_EQ(host_end == std::string::npos ? std::string() : d.base_url.substr(host_end), c.path);
    std::vector<std::string> ids;
    for (const auto& m : d.models) {
      ids.push_back(m["id"]);
      EXPECT_EQ(m.size(), 6u);
      EXPECT_EQ(m["contextWindow"], 1000000);
      EXPECT_EQ(m["maxTokens"], 98304);
    }
    EXPECT_EQ(ids, c.models);
  }
  EXPECT_EQ(provider_defaults("minimax").models[0],
            Json::parse(R"({"id":"MiniMax-M3","name":"MiniMax M3","reasoning":true,"input":["text","image"],
                            "contextWindow":1000000,"maxTokens":98304})"));
}

TEST(Catalogue, UnknownIdsMatchNothing) {
  for (const char* id : {"custom", "", "DeepSeek", " deepseek", "deepseek ", "deepseek2", "open"}) {
    SCOPED_TRACE(id);
    const auto d = provider_defaults(id);
    EXPECT_EQ(d.api, "openai-completions");
    EXPECT_EQ(d.base_url, "");
    EXPECT_FALSE(d.auth_header);
    EXPECT_EQ(d.models, Json::array());
  }
}

TEST(ModelDesc, ReadsWithDefaultsAndWritesAllSixKeys) {
  const auto m = read_model_desc(Json::parse(R"({"id":"m","name":"M","kind":"chat"})"));
  ASSERT_TRUE(m) << m.error().text;
  EXPECT_EQ(to_json(*m).dump(), R"({"contextWindow":0,"id":"m","input":[],"maxTokens":0,"name":"M","reasoning":false})");
  const auto full = read_model_desc(Json::parse(
      R"({"id":"x","name":"X","reasoning":true,"input":["text","image"],"contextWindow":-5,"maxTokens":9223372036854775807})"));
  ASSERT_TRUE(full) << full.error().text;
  EXPECT_EQ(full->context_window, -5);
  EXPECT_EQ(full->max_tokens, INT64_MAX);
}

TEST(ModelDesc, Refusals) {
  struct Case {
    const char* json;
    const char* error;
  };
  const std::vector<Case> cases = {
      {R"({"id":"m"})", "missing field `name`"},
      {R"({"name":"M"})", "missing field `id`"},
      {R"({"id":1,"name":"M"})", "invalid type: integer `1`, expected a string"},
      {R"({"id":"m","name":"M","reasoning":"yes"})", "invalid type: string \"yes\", expected a boolean"},
      {R"({"id":"m","name":"M","reasoning":null})", "invalid type: null, expected a boolean"},
      {R"({"id":"m","name":"M","input":"text"})", "invalid type: string \"text\", expected a sequence"},
      {R"({"id":"m","name":"M","input":[1]})", "invalid type: integer `1`, expected a string"},
      {R"({"id":"m","name":"M","contextWindow":1.5})", "invalid type: floating point `1.5`, expected i64"},
      {R"({"id":"m","name":"M","contextWindow":1000.0})", "invalid type: floating point `1000.0`, expected i64"},
      {R"({"id":"m","name":"M","maxTokens":1e3})", "invalid type: floating point `1000.0`, expected i64"},
      {R"({"id":"m","name":"M","maxTokens":9223372036854775808})",
       "invalid value: integer `9223372036854775808`, expected i64"},
      {R"("m")", "invalid type: string \"m\", expected struct ModelDesc"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.json);
    const auto m = read_model_desc(Json::parse(c.json));
    ASSERT_FALSE(m);
    EXPECT_EQ(m.error().text, c.error);
  }
  EXPECT_FALSE(read_model_list(Json::parse(R"([{"id":"a","name":"A"},{"id":"b"}])")));
  EXPECT_TRUE(read_model_list(Json::array()));
}

TEST(ModelRef, SplitsAtTheFirstSlashAndFindsTheDefault) {
  EXPECT_EQ(model_ref("openai", "gpt-5.5"), "openai/gpt-5.5");
  const auto ref = split_model_ref("openrouter/vendor/model");
  ASSERT_TRUE(ref);
  EXPECT_EQ(ref->provider, "openrouter");
  EXPECT_EQ(ref->model, "vendor/model");
  EXPECT_FALSE(split_model_ref("bare-model"));

  struct Case {
    const char* tree;
    std::optional<std::string> expected;
  };
  const std::vector<Case> cases = {
      {R"({"agents":{"defaults":{"model":"a/b"}}})", "a/b"},
      {R"({"agents":{"defaults":{"model":{"primary":"a/b","fallbacks":[]}}}})", "a/b"},
      {R"({"agents":{"defaults":{"model":""}}})", std::nullopt},
      {R"({"agents":{"defaults":{"model":{}}}})", std::nullopt},
      {R"({"agents":{"defaults":{"model":{"primary":""}}}})", std::nullopt},
      {R"({"agents":{"defaults":{"model":5}}})", std::nullopt},
      {R"({"agents":{"defaults":[]}})", std::nullopt},
      {R"({})", std::nullopt},
      {R"([])", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(read_default_model(Json::parse(c.tree)), c.expected) << c.tree;
}

TEST(KeyMask, ApiKeysCountCharacters) {
  EXPECT_EQ(mask_api_key("abcdefghi"), "abcdef****fghi");  // 9 characters: the sixth is shown twice
  EXPECT_EQ(mask_api_key("abcdefgh"), "已配置");
  EXPECT_EQ(mask_api_key(""), "已配置");
  EXPECT_EQ(mask_api_key("sk-1234567890abcdef"), "sk-123****cdef");
  EXPECT_EQ(mask_api_key("密钥一二三四五六七"), "密钥一二三四****四五六七");
  EXPECT_EQ(mask_api_key(" abcdefgh"), " abcde****efgh");  // not trimmed
}

TEST(KeyMask, VideoKeysCountBytes) {
  EXPECT_EQ(mask_key("  abcd  "), "****");
  EXPECT_EQ(mask_key("abcdefgh"), "****efgh");
  EXPECT_EQ(mask_key("   "), "");
  EXPECT_EQ(mask_key("abcde"), "****bcde");
  EXPECT_EQ(mask_key("key-密钥"), "****钥");  // the fourth-last byte is inside "密": left out
}

TEST(KeyMask, RedactsAndRefusesControlCharacters) {
  EXPECT_EQ(redact_key("bad key sk-1234567890abcdef here", "sk-1234567890abcdef"), "bad key sk-123****cdef here");
  EXPECT_EQ(redact_key("nothing", ""), "nothing");
  for (const char* bad : {"sk-a\r\nX-Evil: 1", "sk\tx", "a\x7f"}) EXPECT_TRUE(has_control_chars(bad));
  EXPECT_FALSE(has_control_chars("sk-密钥 with spaces"));
}

}  // namespace
}  // namespace gateway::models
