// Reading what openclaw.json holds about providers: rows, the default's provider, presence.
#include <gtest/gtest.h>

#include "gateway/models/provider_commands.h"
#include "gateway/models/provider_queries.h"
#include "test_env.h"

namespace gateway::models {
namespace {

using core::Json;

TEST(ProviderQueries, RowsInIdOrderDefaultFirstKeysMasked) {
  const Json tree = Json::parse(R"({
    "agents": {"defaults": {"model": {"primary": "zhipu/glm-5.2"}}},
    "models": {"providers": {
      "zhipu":     {"apiKey": "zp-0123456789abcd", "models": [{"id": "glm-5.2", "name": "GLM-5.2"}]},
      "openai":    {"apiKey": "short", "models": [{"id": "gpt-5.5"}, {"id": ""}, {"id": 3}, {"id": "o-2", "name": 5}]},
      "anthropic": {"apiKey": "sk-ant-0123456789", "models": [{"id": "claude-sonnet-5", "name": "Claude Sonnet 5"}]},
      "blank":     {"apiKey": "   ", "models": [{"id": "x"}]},
      "nokey":     {"models": [{"id": "x"}]},
      "nomodels":  {"apiKey": "sk-0123456789", "models": []}
    }}})");
  EXPECT_EQ(list_ai_providers(tree), Json::parse(R"([
    {"provider":"zhipu","model":"glm-5.2","name":"GLM-5.2","apiKeyMasked":"zp-012****abcd","isDefault":true},
    {"provider":"anthropic","model":"claude-sonnet-5","name":"Claude Sonnet 5","apiKeyMasked":"sk-ant****6789","isDefault":false},
    {"provider":"openai","model":"gpt-5.5","name":"gpt-5.5","apiKeyMasked":"已配置","isDefault":false},
    {"provider":"openai","model":"o-2","name":"o-2","apiKeyMasked":"已配置","isDefault":false}
  ])"));
  EXPECT_TRUE(has_ai_provider(tree));
  EXPECT_EQ(get_ai_provider_config(tree), Json::parse(R"({"configured":true,"provider":"zhipu","model":"glm-5.2",
                                                          "baseUrl":"","apiKeyMasked":"zp-012****abcd"})"));
}

TEST(ProviderQueries, EmptyAndNegativeAnswers) {
  for (const char* text : {R"([])", R"({})", R"({"models":{"providers":[]}})",
                           R"({"models":{"providers":{"a":{"apiKey":" \t ","models":[{"id":"m"}]}}}})",
                           R"({"models":{"providers":{"a":{"apiKey":7,"models":[{"id":"m"}]}}}})"}) {
    SCOPED_TRACE(text);
    const Json tree = Json::parse(text);
    EXPECT_EQ(list_ai_providers(tree), Json::array());
    EXPECT_FALSE(has_ai_provider(tree));
    EXPECT_EQ(get_ai_provider_config(tree), Json::parse(R"({"configured":false})"));
  }
  // A bare model id names no provider; an object's "primary" does.
  const Json bare = Json::parse(R"({"agents":{"defaults":{"model":"gpt-5.5"}},
                                   "models":{"providers":{"openai":{"apiKey":"sk-0123456789","baseUrl":"https://o/v1"}}}})");
  EXPECT_EQ(get_ai_provider_config(bare), Json::parse(R"({"configured":false})"));
  Json object = bare;
  object["agents"]["defaults"]["model"] = {{"primary", "openai/gpt-5.5"}};
  EXPECT_EQ(get_ai_provider_config(object), Json::parse(R"({"configured":true,"provider":"openai","model":"gpt-5.5",
                                                            "baseUrl":"https://o/v1","apiKeyMasked":"sk-012****6789"})"));
}

class ProviderQueryFile : public testenv::SupervisorTest {};

TEST_F(ProviderQueryFile, MissingOrDamagedFilesGiveTheEmptyAnswers) {
  EXPECT_EQ(list_ai_providers(), Json::array());
  EXPECT_FALSE(has_ai_provider());
  write(oc_home / "openclaw.json", R"({"models":{"providers":{"a":{"apiKey":"k","models":[)");
  EXPECT_EQ(list_ai_providers(), Json::array());
  EXPECT_FALSE(has_ai_provider());
  EXPECT_EQ(get_ai_provider_config(), Json::parse(R"({"configured":false})"));
  write(oc_home / "openclaw.json", R"({"models":{"providers":{"a":{"apiKey":"k","models":[{"id":"m"}]}}}})");
  EXPECT_TRUE(has_ai_provider());
  EXPECT_EQ(list_ai_providers().size(), 1u);
}

}  // namespace
}  // namespace gateway::models
