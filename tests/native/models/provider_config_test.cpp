// The provider commands over openclaw.json: the configuration sequence, the editing convention
// shared by every editor, concurrent editors, the default-model guard and provider removal.
#include <sys/stat.h>

#include <regex>
#include <thread>

#include "core/command.h"
#include "gateway/models/provider_commands.h"
#include "gateway/models/web_search.h"
#include "test_env.h"

namespace gateway::models {
namespace {

using core::Json;

class ProviderConfig : public testenv::SupervisorTest {
 protected:
  fs::path config() const { return oc_home / "openclaw.json"; }
  Json tree() const { return Json::parse(read(config())); }
  void store(const std::string& text) {
    fs::create_directories(oc_home);
    write(config(), text);
  }
  // The error text of a call that must fail.
  template <typename Fn>
  std::string refusal(Fn fn) {
    try {
      fn();
    } catch (const core::CommandError& e) {
      return e.what();
    }
    ADD_FAILURE() << "the call did not fail";
    return {};
  }
  static ProviderRequest request(std::string provider, std::string key) {
    ProviderRequest r;
    r.provider = std::move(provider);
    r.api_key = std::move(key);
    return r;
  }
};

TEST_F(ProviderConfig, FirstProviderOnAMissingFile) {
  ASSERT_EQ(configure_ai_provider(request("deepseek", "sk-first")), "ok");
  const Json doc = tree();
  const Json& entry = doc["models"]["providers"]["deepseek"];
  EXPECT_EQ(entry["baseUrl"], "https://api.deepseek.com/v1");
  EXPECT_EQ(entry["api"], "openai-completions");
  EXPECT_EQ(entry["apiKey"], "sk-first");
  EXPECT_FALSE(entry.contains("authHeader"));
  ASSERT_EQ(entry["models"].size(), 2u);
  EXPECT_EQ(entry["models"][0]["id"], "deepseek-v4-pro");
  EXPECT_EQ(entry["models"][1]["id"], "deepseek-v4-flash");
  EXPECT_EQ(doc["agents"]["defaults"]["model"], Json::parse(R"({"primary":"deepseek/deepseek-v4-pro"})"));
  EXPECT_EQ(doc["gateway"]["mode"], "local");
  EXPECT_EQ(doc["gateway"]["auth"]["mode"], "token");
  const std::string token = doc["gateway"]["auth"]["token"];
  EXPECT_TRUE(std::regex_match(token, std::regex("[0-9a-f]{12}4[0-9a-f]{3}[89ab][0-9a-f]{15}"))) << token;
  EXPECT_TRUE(logged(spdlog::level::info, "configure_ai_provider: generated new gateway auth token"));
  EXPECT_TRUE(logged(spdlog::level::info, "configure_ai_provider: wrote provider 'deepseek' api=openai-completions to " +
                                              config().string()));
  EXPECT_TRUE(logged(spdlog::level::info, "reload_gateway: config written; gateway file watcher will hot-reload"));
  for (const auto& record : logs()) EXPECT_EQ(record.text.find("sk-first"), std::string::npos) << record.text;
  struct stat st {};
  ASSERT_EQ(::stat(config().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);

  // Again with another key and an extra model of the provider's own: token and default stay,
  // the key changes, the catalogue models are merged once each after the other model.
  Json doc2 = tree();
  doc2["models"]["providers"]["deepseek"]["models"].insert(doc2["models"]["providers"]["deepseek"]["models"].begin(),
                                                             Json::parse(R"({"id":"mine","name":"Mine"})"));
  write(config(), doc2.dump(2));
  ASSERT_EQ(configure_ai_provider(request("deepseek", "sk-second")), "ok");
  const Json after = tree();
  EXPECT_EQ(after["gateway"]["auth"]["token"], token);
  EXPECT_EQ(after["agents"]["defaults"]["model"]["primary"], "deepseek/deepseek-v4-pro");
  EXPECT_EQ(after["models"]["providers"]["deepseek"]["apiKey"], "sk-second");
  std::vector<std::string> ids;
  for (const auto& m : after["models"]["providers"]["deepseek"]["models"]) ids.push_back(m["id"]);
  EXPECT_EQ(ids, (std::vector<std::string>{"mine", "deepseek-v4-pro", "deepseek-v4-flash"}));
}

TEST_F(ProviderConfig, AuthStyleCustomProvidersAndTheGatewaySection) {
  store(R"({"gateway":{"mode":"remote","auth":{"token":""}},"agents":{"defaults":{"model":{"primary":"x/y","extra":1}}}})");
  ASSERT_EQ(configure_ai_provider(request("anthropic", "sk-ant")), "ok");
  Json doc = tree();
  EXPECT_EQ(doc["models"]["providers"]["anthropic"]["authHeader"], true);
  EXPECT_EQ(doc["models"]["providers"]["anthropic"]["api"], "anthropic-messages");
  EXPECT_EQ(doc["gateway"]["mode"], "remote");                    // kept
  EXPECT_EQ(doc["gateway"]["auth"]["token"].get<std::string>().size(), 32u);  // an empty token is replaced
  EXPECT_EQ(doc["agents"]["defaults"]["model"]["primary"], "x/y");  // an existing default is never changed

  auto again = request("anthropic", "sk-ant");
  again.auth_header = false;
  ASSERT_EQ(configure_ai_provider(again), "ok");
  EXPECT_FALSE(tree()["models"]["providers"]["anthropic"].contains("authHeader"));

  EXPECT_EQ(refusal([&] { configure_ai_provider(request("custom", "sk-c")); }), "自定义提供商需要提供 API 地址");
  auto custom = request("custom", "sk-c");
  custom.base_url = "http://127.0.0.1:9/v1";
  custom.default_model = "ignored-when-a-default-exists";
  ASSERT_EQ(configure_ai_provider(custom), "ok");
  doc = tree();
  EXPECT_EQ(doc["models"]["providers"]["custom"]["models"], Json::array());
  EXPECT_EQ(doc["agents"]["defaults"]["model"]["primary"], "x/y");

  EXPECT_EQ(refusal([&] { configure_ai_provider(request("", "k")); }), "provider 和 api_key 不能为空");
  EXPECT_EQ(refusal([&] { configure_ai_provider(request("qwen", "")); }), "provider 和 api_key 不能为空");
  EXPECT_EQ(refusal([&] { configure_ai_provider(request("qwen", "sk-a\r\nX-Other: 1")); }), "API Key 含有不允许的控制字符");
}

TEST_F(ProviderConfig, CustomProviderWithoutModelsSetsNoDefaultUnlessAsked) {
  auto custom = request("custom", "sk-c");
  custom.base_url = "http://127.0.0.1:9/v1";
  ASSERT_EQ(configure_ai_provider(custom), "ok");
  EXPECT_FALSE(tree().contains("agents"));
  custom.default_model = "my-model";
  ASSERT_EQ(configure_ai_provider(custom), "ok");
  EXPECT_EQ(tree()["agents"]["defaults"]["model"]["primary"], "custom/my-model");
}

TEST_F(ProviderConfig, KeyUpdateNeedsAConfiguredProvider) {
  EXPECT_EQ(refusal([&] { update_ai_provider_key("openai", "sk-x"); }), "未找到该提供商");
  EXPECT_FALSE(fs::exists(config()));
  const std::string before = R"({"models":{"providers":{"zhipu":{"apiKey":"old","baseUrl":"u"}}}})";
  store(before);
  EXPECT_EQ(refusal([&] { update_ai_provider_key("openai", "sk-x"); }), "未找到该提供商");
  EXPECT_EQ(read(config()), before);
  ASSERT_EQ(update_ai_provider_key("zhipu", "  new  "), "ok");
  EXPECT_EQ(tree()["models"]["providers"]["zhipu"], Json::parse(R"({"apiKey":"  new  ","baseUrl":"u"})"));
}

TEST_F(ProviderConfig, DefaultModelGuardAndProviderRemoval) {
  store(R"({"agents":{"defaults":{"model":{"primary":"openai/gpt-5.5"}}},"models":{"providers":{
        "openai":{"apiKey":"k1","models":[{"id":"gpt-5.5"},{"id":"other"},{"id":7}]},
        "bare":{"apiKey":"k2"},
        "single":{"apiKey":"k3","models":[{"id":"only"}]}}}})");
  const std::string before = read(config());
  EXPECT_EQ(refusal([&] { delete_ai_model("openai", "gpt-5.5"); }), "默认模型不可删除，请先切换默认");
  EXPECT_EQ(read(config()), before);

  ASSERT_EQ(delete_ai_model("openai", "other"), "ok");
  EXPECT_EQ(tree()["models"]["providers"]["openai"]["models"], Json::parse(R"([{"id":"gpt-5.5"},{"id":7}])"));
  ASSERT_EQ(delete_ai_model("single", "only"), "ok");  // the last model takes the provider and key with it
  ASSERT_EQ(delete_ai_model("bare", "anything"), "ok");  // no "models": the provider goes
  ASSERT_EQ(delete_ai_model("nobody", "x"), "ok");       // nothing matched: still written, still "ok"
  EXPECT_EQ(tree()["models"]["providers"].size(), 1u);

  // Split at the first "/" only: a default whose model half is "gpt-5.5/x" does not guard gpt-5.5.
  ASSERT_EQ(set_default_model("openai", "gpt-5.5/x"), "ok");
  EXPECT_EQ(tree()["agents"]["defaults"]["model"], Json::parse(R"({"primary":"openai/gpt-5.5/x"})"));
  ASSERT_EQ(delete_ai_model("openai", "gpt-5.5"), "ok");
}

TEST_F(ProviderConfig, SetDefaultReplacesTheWholeValue) {
  store(R"({"agents":{"defaults":{"model":{"primary":"a/b","fallbacks":["c/d"]},"workspace":"w"}}})");
  ASSERT_EQ(set_default_model("zhipu", "glm-5.2"), "ok");
  EXPECT_EQ(tree()["agents"]["defaults"], Json::parse(R"({"model":{"primary":"zhipu/glm-5.2"},"workspace":"w"})"));
  store(R"({"agents":"text"})");
  ASSERT_EQ(set_default_model("p", "m"), "ok");
  EXPECT_EQ(tree()["agents"], Json::parse(R"({"defaults":{"model":{"primary":"p/m"}}})"));
}

// Every editor of openclaw.json in this area, run the same ways.
struct Editor {
  const char* name;
  std::function<std::string()> run;
};

std::vector<Editor> editors() {
  ProviderRequest configure;
  configure.provider = "zhipu";
  configure.api_key = "sk-zhipu";
  return {
      {"configure_ai_provider", [=] { return configure_ai_provider(configure); }},
      {"update_ai_provider_key", [] { return update_ai_provider_key("kept", "sk-new"); }},
      {"delete_ai_model", [] { return delete_ai_model("kept", "nothing"); }},
      {"set_default_model", [] { return set_default_model("kept", "m"); }},
      {"configure_web_search", [] { return configure_web_search({"mm-key-123456789", std::nullopt}); }},
  };
}

TEST_F(ProviderConfig, EveryEditorKeepsADamagedFileAndOtherKeys) {
  for (const auto& editor : editors()) {
    SCOPED_TRACE(editor.name);
    for (const char* damaged : {R"({"models": {"providers": {"apiKey": "sk-sec)", "", "{}{}"}) {
      store(damaged);
      const std::string text = refusal(editor.run);
      EXPECT_TRUE(text.starts_with("openclaw.json 无法读取或已损坏，未做修改: ")) << text;
      EXPECT_EQ(text.find("sk-sec"), std::string::npos) << text;
      EXPECT_EQ(read(config()), damaged);
    }
    // Byte for byte: two-space indentation, keys in byte order, UTF-8 as is, no final line break;
    // every key the editor does not own survives, the file's mode too.
    store(R"({"zeta":{"b":1,"a":[3,{"y":null,"x":"汐朵"}]},"models":{"providers":{"kept":{"apiKey":"k","models":[{"id":"m"}]}}},"Alpha":true})");
    ::chmod(config().c_str(), 0640);
    ASSERT_EQ(editor.run(), "ok");
    const std::string out = read(config());
    const Json doc = Json::parse(out);
    EXPECT_EQ(out, doc.dump(2, ' ', false));
    EXPECT_NE(out.back(), '\n');
    EXPECT_NE(out.find("\"x\": \"汐朵\""), std::string::npos);
    EXPECT_LT(out.find("\"Alpha\""), out.find("\"models\""));
    EXPECT_EQ(doc["zeta"], Json::parse(R"({"b":1,"a":[3,{"y":null,"x":"汐朵"}]})"));
    EXPECT_EQ(doc["Alpha"], true);
    EXPECT_TRUE(doc["models"]["providers"].contains("kept"));
    struct stat st {};
    ::stat(config().c_str(), &st);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    EXPECT_FALSE(fs::exists(oc_home / ".openclaw.json.tmp"));
  }
}

TEST_F(ProviderConfig, EveryEditorReportsAFailedWrite) {
  for (const auto& editor : editors()) {
    SCOPED_TRACE(editor.name);
    const std::string before = R"({"models":{"providers":{"kept":{"apiKey":"k","models":[{"id":"m"}]}}}})";
    store(before);
    fs::create_directories(oc_home / ".openclaw.json.tmp");  // the temporary file cannot be made
    const std::string text = refusal(editor.run);
    EXPECT_TRUE(text.starts_with("写入配置失败: ")) << text;
    EXPECT_EQ(read(config()), before);
    fs::remove_all(oc_home / ".openclaw.json.tmp");
  }
}

TEST_F(ProviderConfig, EditorsAtOnceLoseNothing) {
  store(R"({"keep":1})");
  std::vector<std::thread> threads;
  const std::vector<std::string> providers = {"qwen", "zhipu", "openai", "minimax", "deepseek", "moonshot", "anthropic"};
  for (const auto& p : providers) {
    threads.emplace_back([p] {
      ProviderRequest r;
      r.provider = p;
      r.api_key = "sk-" + p + "-0123456789";
      for (int i = 0; i < 5; ++i) configure_ai_provider(r);
    });
  }
  threads.emplace_back([] {
    for (int i = 0; i < 5; ++i) configure_web_search({std::nullopt, "tvly-0123456789"});
  });
  for (auto& t : threads) t.join();
  const Json doc = tree();
  EXPECT_EQ(doc["keep"], 1);
  for (const auto& p : providers) EXPECT_EQ(doc["models"]["providers"][p]["apiKey"], "sk-" + p + "-0123456789") << p;
  EXPECT_EQ(doc["plugins"]["entries"]["tavily"]["config"]["webSearch"]["apiKey"], "tvly-0123456789");
}

TEST_F(ProviderConfig, AnArrayRootIsWrittenBackUnchanged) {
  store("[1,{\"b\":2,\"a\":1}]");
  ProviderRequest r = request("qwen", "k");
  for (auto run : std::vector<std::function<std::string()>>{[&] { return configure_ai_provider(r); },
                                                            [] { return delete_ai_model("qwen", "m"); },
                                                            [] { return set_default_model("qwen", "m"); }})
    EXPECT_EQ(run(), "ok");
  EXPECT_EQ(read(config()), "[\n  1,\n  {\n    \"a\": 1,\n    \"b\": 2\n  }\n]");
  EXPECT_EQ(refusal([] { update_ai_provider_key("qwen", "k"); }), "未找到该提供商");
}

}  // namespace
}  // namespace gateway::models
