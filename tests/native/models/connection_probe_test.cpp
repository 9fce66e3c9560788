// test_ai_connection against the stand-in provider: headers per auth style, the status table,
// time-out and refused connections, and what is logged.
#include <gtest/gtest.h>

#include "core/command.h"
#include "gateway/models/connection_test.h"
#include "gateway/models/provider_http.h"
#include "provider_standin.h"
#include "test_env.h"

namespace gateway::models {
namespace {

using core::Json;

// The stand-in's long error body cut on a character boundary at 150 bytes: "E" and 49 characters.
std::string long_body_prefix() {
  const std::string phrase = "上游服务繁忙，请稍后重试。";
  return "E" + phrase + phrase + phrase + "上游服务繁忙，请稍后";
}

class ConnectionProbe : public testenv::SupervisorTest {
 protected:
  models_test::ProviderStandin provider;

  // The answer or the refusal text.
  static std::string outcome(const ConnectionTestRequest& r) {
    try {
      return test_ai_connection(r);
    } catch (const core::CommandError& e) {
      return e.what();
    }
  }
  ConnectionTestRequest custom(const std::string& key, std::string path = "/v1") const {
    ConnectionTestRequest r;
    r.provider = "custom";
    r.api_key = key;
    r.base_url = provider.url() + path;
    return r;
  }
};

TEST_F(ConnectionProbe, HeadersFollowTheAuthStyle) {
  ConnectionTestRequest anthropic = custom("sk-ant-key");
  anthropic.provider = "anthropic";
  EXPECT_EQ(outcome(anthropic), "连接成功");
  Json h = provider.last_headers("models");
  EXPECT_EQ(h["x-api-key"], "sk-ant-key");
  EXPECT_EQ(h["anthropic-version"], "2023-06-01");
  EXPECT_FALSE(h.contains("authorization"));

  anthropic.auth_header = false;
  EXPECT_EQ(outcome(anthropic), "连接成功");
  h = provider.last_headers("models");
  EXPECT_EQ(h["authorization"], "Bearer sk-ant-key");
  EXPECT_FALSE(h.contains("x-api-key"));
  EXPECT_FALSE(h.contains("anthropic-version"));

  ConnectionTestRequest custom_header = custom("sk-c");
  custom_header.auth_header = true;
  EXPECT_EQ(outcome(custom_header), "连接成功");
  EXPECT_EQ(provider.last_headers("models")["x-api-key"], "sk-c");

  // Trailing slashes go, "/models" is appended; the key is sent as given, untrimmed.
  EXPECT_EQ(outcome(custom(" sk-spaced ", "/api/v4//")), "连接成功");
  const Json last = provider.requests("models").back();
  EXPECT_EQ(last["method"], "GET");
  EXPECT_EQ(last["path"], "/api/v4/models");
  EXPECT_EQ(last["headers"]["authorization"], "Bearer  sk-spaced");  // HTTP drops the trailing blank
  EXPECT_TRUE(logged(spdlog::level::info, "test_ai_connection: GET " + provider.url() + "/api/v4/models"));
}

TEST_F(ConnectionProbe, StatusTable) {
  struct Case {
    std::string key;
    std::string answer;
  };
  const std::vector<Case> cases = {
      {"sk-standin-ok", "连接成功"},
      {"sk-standin-201", "连接成功"},
      {"sk-standin-204", "连接成功"},
      {"sk-standin-401", "API Key 无效，请检查后重试"},
      {"sk-standin-403", "API Key 无效，请检查后重试"},
      {"", "API Key 无效，请检查后重试"},  // sent as it is; the provider refuses it
      {"sk-standin-404", R"(服务器返回错误 (404): {"error":{"message":"not found","type":"not_found_error"}})"},
      {"sk-standin-400-other", R"(服务器返回错误 (400): {"base_resp":{"status_code":1026,"status_msg":"模型不存在或无权访问"}})"},
      {"sk-standin-502", "服务器返回错误 (502): Bad Gateway"},
      {"sk-standin-long-404", "服务器返回错误 (404): " + long_body_prefix()},
      {"sk-standin-long", "服务器返回错误 (500): " + long_body_prefix()},
  };
  for (const auto& c : cases) EXPECT_EQ(outcome(custom(c.key)), c.answer) << c.key;
  EXPECT_TRUE(logged(spdlog::level::warn, "test_ai_connection: 502 Bad Gateway - Bad Gateway"));
  EXPECT_EQ(long_body_prefix().size(), 148u);
}

TEST_F(ConnectionProbe, FailuresBeforeAnAnswer) {
  ConnectionTestRequest hang = custom("sk-standin-hang");
  hang.timeout = std::chrono::milliseconds(1500);  // the provider never answers; any bound shows it
  EXPECT_EQ(outcome(hang), "连接超时，请检查网络或 API 地址");

  ConnectionTestRequest refused = custom("sk-x");
  refused.base_url = "http://127.0.0.1:" + std::to_string(provider.refused_port()) + "/v1";
  EXPECT_EQ(outcome(refused), "无法连接服务器，请检查 API 地址");

  EXPECT_EQ(outcome(custom("sk-standin-drop")), "连接失败: Empty reply from server");

  ConnectionTestRequest file = custom("sk-x");
  file.base_url = "file:///etc";
  EXPECT_TRUE(outcome(file).starts_with("连接失败: ")) << outcome(file);
  EXPECT_TRUE(logged(spdlog::level::err, "test_ai_connection: request failed: Empty reply from server"));
}

TEST_F(ConnectionProbe, RefusedBeforeAnyRequest) {
  ConnectionTestRequest no_url;
  no_url.provider = "custom";
  no_url.api_key = "sk-x";
  EXPECT_EQ(outcome(no_url), "请提供 API 地址");
  no_url.base_url = "";
  EXPECT_EQ(outcome(no_url), "请提供 API 地址");
  const std::string injected = "sk-a\r\nX-Injected: 1";
  EXPECT_EQ(outcome(custom(injected)), "连接失败: API Key 含有不允许的控制字符");
  EXPECT_EQ(provider.requests().size(), 0u);
}

TEST_F(ConnectionProbe, AKeyQuotedByTheProviderIsMasked) {
  const std::string key = "sk-standin-quoted-0123456789";
  const std::string control = provider.url() + "/__control";
  auto set = provider_request("POST", control, {{"Content-Type", "application/json"}}, std::chrono::seconds(10));
  set.body = Json{{"keys", {{key, {{"status", 404}, {"body", "no such key: " + key}}}}}}.dump();
  ASSERT_EQ(ask_provider(std::move(set))->status, 200);
  EXPECT_EQ(outcome(custom(key)), "服务器返回错误 (404): no such key: sk-sta****6789");
  for (const auto& r : logs()) EXPECT_EQ(r.text.find(key), std::string::npos) << r.text;
}

}  // namespace
}  // namespace gateway::models
