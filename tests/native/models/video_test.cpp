// Video models: the list in video.json with keys carried over, and the probe's answer table
// against the stand-in provider.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "core/command.h"
#include "gateway/models/video_config.h"
#include "gateway/models/video_probe.h"
#include "provider_standin.h"
#include "test_env.h"

namespace gateway::models {
namespace {

using core::Json;

// Folds both ways a command can end into one string, the returned text or the CommandError's
// message, so a table column can hold either. Exceptions of other types pass through and fail the
// test.
template <typename Fn>
std::string outcome(Fn fn) {
  try {
    return fn();
  } catch (const core::CommandError& e) {
    return e.what();
  }
}

class VideoModels : public testenv::SupervisorTest {
 protected:
  // Tests read this path directly to see what was stored, and write to it to seed a list without
  // going through set_video_config.
  fs::path file() const { return data_dir / "video.json"; }
};

TEST_F(VideoModels, KeysCarryOverByProviderAndModel) {
  EXPECT_EQ(get_video_config(), Json::parse(R"({"configured":false,"models":[]})"));
  // Blanks around provider, name and key are dropped before storing, so " minimax " is saved as
  // "minimax". An absent name is stored as "".
  ASSERT_EQ(set_video_config(Json::parse(R"([
      {"provider":" minimax ","model":"Hailuo-02","name":" 海螺 ","apiKey":" vk-first-0001 "},
      {"provider":"minimax","model":"T2V-01","name":"","apiKey":"vk-second-0002"},
      {"provider":"other","model":"Hailuo-02","apiKey":"abcd"}])")),
            "ok");
  EXPECT_EQ(Json::parse(read(file())), Json::parse(R"({"models":[
      {"provider":"minimax","model":"Hailuo-02","name":"海螺","apiKey":"vk-first-0001"},
      {"provider":"minimax","model":"T2V-01","name":"","apiKey":"vk-second-0002"},
      {"provider":"other","model":"Hailuo-02","name":"","apiKey":"abcd"}]})"));
  // Zeroed first, so a failed stat leaves mode 0 and the permission check below fails instead of
  // reading garbage.
  struct stat st {};
  ::stat(file().c_str(), &st);
  // The mask strips the file-type bits. The file holds keys in clear text, hence read and write
  // for the owner alone.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_TRUE(logged(spdlog::level::info, "set_video_config: 3 个模型 -> " + file().string() +
                                              " | minimax/Hailuo-02, minimax/T2V-01, other/Hailuo-02"));

  // Reordered, without keys: every key is found again.
  ASSERT_EQ(set_video_config(Json::parse(R"([{"provider":"minimax","model":"T2V-01"},
                                             {"provider":"minimax","model":"Hailuo-02","name":"海螺"}])")),
            "ok");
  // Matching by position would give T2V-01 the key ending in 0001; matching by provider and model
  // gives 0002. The first entry submitted becomes the default, and the stored "other" entry,
  // absent from the new list, is gone.
  EXPECT_EQ(get_video_config(), Json::parse(R"({"configured":true,"models":[
      {"provider":"minimax","model":"T2V-01","name":"","apiKeyMasked":"****0002","isDefault":true},
      {"provider":"minimax","model":"Hailuo-02","name":"海螺","apiKeyMasked":"****0001","isDefault":false}]})"));
}

TEST_F(VideoModels, RefusalsWriteNothing) {
  // A valid list goes in first, so the refusals have stored bytes they could damage and a stored
  // key they could borrow.
  ASSERT_EQ(set_video_config(Json::parse(R"([{"provider":"minimax","model":"Hailuo-02","apiKey":"vk-1"}])")), "ok");
  const std::string before = read(file());
  struct Case {
    const char* models;
    const char* error;
  };
  const std::vector<Case> cases = {
      {"[]", "至少需要配置一个视频模型"},
      {R"([{"provider":"  ","model":"m","apiKey":"k"}])", "每个视频模型都需要 provider 和 model"},
      {R"([{"provider":"p","apiKey":"k"}])", "每个视频模型都需要 provider 和 model"},
      {R"(["not an object"])", "每个视频模型都需要 provider 和 model"},
      // The same model id stored under another provider does not lend its key.
      {R"([{"provider":"minimax","model":"Hailuo-02"},{"provider":"other","model":"Hailuo-02"}])",
       "Hailuo-02 的 API Key 不能为空"},
      {R"([{"provider":"minimax","model":"Hailuo-02","apiKey":"vk\r\nx"}])", "Hailuo-02 的 API Key 含有不允许的控制字符"},
  };
  for (const auto& c : cases) {
    // The lambda delays the call until outcome can catch its refusal. The file is compared after
    // each case, so a partial write is pinned to the input that caused it.
    EXPECT_EQ(outcome([&] { return set_video_config(Json::parse(c.models)); }), c.error) << c.models;
    EXPECT_EQ(read(file()), before);
  }
}

TEST_F(VideoModels, TheFirstOfTwoEqualModelsLendsItsKey) {
  // Written straight to disk to get two stored entries with the same provider and model but
  // different keys.
  write(file(), R"({"models":[{"provider":"p","model":"m","apiKey":"first-key"},{"provider":"p","model":"m","apiKey":"second"}]})");
  ASSERT_EQ(set_video_config(Json::parse(R"([{"provider":"p","model":"m"},{"provider":"p","model":"m"}])")), "ok");
  const Json doc = Json::parse(read(file()));
  EXPECT_EQ(doc["models"][0]["apiKey"], "first-key");
  EXPECT_EQ(doc["models"][1]["apiKey"], "first-key");
  // A "models" value that is not a list reads as nothing configured, not as an error.
  write(file(), R"({"models":{"not":"a list"}})");
  EXPECT_EQ(get_video_config(), Json::parse(R"({"configured":false,"models":[]})"));
}

class VideoProbe : public VideoModels {
 protected:
  models_test::ProviderStandin provider;
  void SetUp() override {
    VideoModels::SetUp();
    set_env("TIDARO_VIDEO_API", provider.url());
  }
  std::string probe(const std::string& key, std::chrono::milliseconds timeout = std::chrono::seconds(20)) {
    VideoProbeRequest r{"minimax", "Hailuo-02", key, timeout};
    return outcome([&] { return test_video_model(r); });
  }
};

TEST_F(VideoProbe, AnswerTable) {
  // The text expected from a long body: 50 characters, but 1 + 49 × 3 = 148 bytes in UTF-8. The
  // 67-character ASCII body of the plain 500 case is kept whole, so the limit is not a count of
  // characters, and the cut must not split one.
  const std::string long_prefix = [] {
    const std::string phrase = "上游服务繁忙，请稍后重试。";
    return "E" + phrase + phrase + phrase + "上游服务繁忙，请稍后";
  }();
  struct Case {
    std::string key;
    std::string answer;
  };
  // A 400 is not a failure by itself. The probe sends a body holding just the model, so a
  // complaint about parameters still shows that the key was accepted, while status_code 1026
  // speaks about the model and is reported.
  const std::vector<Case> cases = {
      {"sk-standin-ok", "连接成功"},
      {"sk-standin-400-2013", "连接成功"},
      {"sk-standin-400-invalid-params", "连接成功"},
      {"sk-standin-400-empty", "连接成功"},
      {"sk-standin-400-other", R"(模型不可用：{"base_resp":{"status_code":1026,"status_msg":"模型不存在或无权访问"}})"},
      {"sk-standin-long-400", "模型不可用：" + long_prefix},
      {"sk-standin-401", "API Key 无效，请检查后重试"},
      {"sk-standin-403", "API Key 无效，请检查后重试"},
      {"sk-standin-500", R"(服务器返回错误 (500): {"error":{"message":"internal server error","type":"server_error"}})"},
      {"sk-standin-long", "服务器返回错误 (500): " + long_prefix},
      {"sk-standin-drop", "连接失败: Empty reply from server"},
  };
  for (const auto& c : cases) EXPECT_EQ(probe(c.key), c.answer) << c.key;
  // The newest request belongs to the last row, so "sk-standin-drop" has to stay at the end of the
  // table. It is recorded although its connection closed without an answer.
  const Json last = provider.requests("video").back();
  EXPECT_EQ(last["method"], "POST");
  EXPECT_EQ(last["path"], "/v2/video_generation");
  EXPECT_EQ(last["headers"]["authorization"], "Bearer sk-standin-drop");
  EXPECT_EQ(last["headers"]["content-type"], "application/json");
  EXPECT_EQ(last["json"], Json::parse(R"({"model":"Hailuo-02"})"));
  // The provider's own 401 text goes to the log, while the caller gets the fixed message from the
  // table.
  EXPECT_TRUE(logged(spdlog::level::warn, R"(test_video_model 401/403: {"error":{"message":"Incorrect API key provided","type":"invalid_request_error","code":"invalid_api_key"}})"));
  EXPECT_TRUE(logged(spdlog::level::err, "test_video_model 请求失败: Empty reply from server"));
}

TEST_F(VideoProbe, KeysTimeOutsAndOtherProviders) {
  // A short limit keeps the test quick; with the default the hanging key would hold it for 20
  // seconds.
  EXPECT_EQ(probe("sk-standin-hang", std::chrono::milliseconds(1500)), "连接超时，请检查网络");
  EXPECT_EQ(probe("   "), "缺少 API Key，请先填写");
  EXPECT_EQ(provider.requests("video").size(), 1u);  // only the hanging one was sent

  // The stored key of the same provider and model is used when none is given; every provider id
  // goes to the one video API.
  write(file(), R"({"models":[{"provider":"other","model":"m","apiKey":"sk-standin-ok"}]})");
  // Provider and model are trimmed before the lookup: " other " and " m " find the entry stored as
  // other/m.
  VideoProbeRequest stored{" other ", " m ", std::nullopt, std::chrono::seconds(20)};
  EXPECT_EQ(outcome([&] { return test_video_model(stored); }), "连接成功");
  EXPECT_EQ(provider.requests("video").back()["headers"]["authorization"], "Bearer sk-standin-ok");
  VideoProbeRequest blank{"", "m", "k", std::chrono::seconds(20)};
  EXPECT_EQ(outcome([&] { return test_video_model(blank); }), "provider 和 model 不能为空");

  // Replaces the address set in SetUp, and the next probe already uses it.
  set_env("TIDARO_VIDEO_API", "http://127.0.0.1:" + std::to_string(provider.refused_port()));
  // Just the prefix is compared, as the rest is the transport's own wording. The second probe runs
  // only when the check fails.
  EXPECT_TRUE(probe("sk-x").starts_with("连接失败: ")) << probe("sk-x");
}

}  // namespace
}  // namespace gateway::models
