#pragma once
// The changes the provider commands make to the openclaw.json tree, apart from the file: pure
// functions over the parsed document. Each applies only to an object root and leaves every key
// it does not own as it was.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/json.h"
#include "core/result.h"
#include "gateway/models/model_desc.h"

namespace gateway::models {

// configure_ai_provider's arguments (an optional that is absent or null is not given).
struct ProviderRequest {
  std::string provider;
  std::string api_key;
  std::optional<std::string> base_url;
  std::optional<std::string> api_type;
  std::optional<bool> auth_header;
  std::optional<std::vector<ModelDesc>> models;
  std::optional<std::string> default_model;
};

// The request with the catalogue's values in place of what the caller left out or empty.
struct ResolvedProvider {
  std::string provider;
  std::string api_key;
  std::string api;
  std::string base_url;
  bool auth_header = false;
  core::Json models = core::Json::array();
  std::optional<std::string> default_model;  // given and not empty
};

// Fails with the user's text: "provider 和 api_key 不能为空", a key no HTTP header may carry,
// "自定义提供商需要提供 API 地址".
core::Result<ResolvedProvider> resolve_provider(const ProviderRequest& request);

// Stores the provider (new entry, or the existing one updated with its models merged), sets a
// default model when there is none, and makes sure the gateway runs locally with token auth.
// `new_token` is asked only when there is no token. Answers whether it was asked.
bool apply_provider(core::Json& root, const ResolvedProvider& provider, const std::function<std::string()>& new_token);

// Replaces the key of a configured provider; fails with "未找到该提供商".
core::Result<void> apply_provider_key(core::Json& root, const std::string& provider, const std::string& api_key);

// Removes the provider's models with that id, and the provider when it is left without models.
// Fails with "默认模型不可删除，请先切换默认" for the default model.
core::Result<void> remove_model(core::Json& root, const std::string& provider, const std::string& model_id);

// agents.defaults.model = {"primary": "<provider>/<model>"}.
void apply_default_model(core::Json& root, const std::string& provider, const std::string& model_id);

// The user's texts.
inline constexpr const char* kEmptyProviderOrKey = "provider 和 api_key 不能为空";
inline constexpr const char* kCustomNeedsBaseUrl = "自定义提供商需要提供 API 地址";
inline constexpr const char* kProviderNotFound = "未找到该提供商";
inline constexpr const char* kDefaultModelKept = "默认模型不可删除，请先切换默认";

}  // namespace gateway::models
