/*
 * Holds a fixed table of providers and answers lookups by id with a self-contained copy of the
 * defaults. An entry stores only the path; provider_defaults puts the host from provider_host in
 * front and converts the models to JSON on each call, so callers may change what they get without
 * touching the table.
 */
#include "gateway/models/provider_catalogue.h"

#include <initializer_list>
#include <vector>

#include "gateway/models/model_desc.h"
#include "gateway/models/provider_hosts.h"

namespace gateway::models {
namespace {

constexpr std::int64_t kContextWindow = 1000000;
constexpr std::int64_t kMaxTokens = 98304;

// The views point at string literals, which outlive the table; a temporary string must not be
// stored here.
struct Entry {
  std::string_view id;
  std::string_view api;
  std::string_view path;  // after the provider's host
  bool auth_header;
  std::vector<ModelDesc> models;
};

// The braces follow the field order of ModelDesc. Both counts are the shared constants, context
// window first; being the same type, they could be swapped unnoticed.
ModelDesc model(std::string id, std::string name, bool reasoning, std::vector<std::string> input) {
  return {std::move(id), std::move(name), reasoning, std::move(input), kContextWindow, kMaxTokens};
}

// Built on the first call and shared afterwards; C++ makes that initialisation thread-safe, and
// the const reference keeps the table unchanged.
const std::vector<Entry>& catalogue() {
  static const std::vector<Entry> entries = {
      {"qwen", kOpenAiCompletions, "/compatible-mode/v1", false,
       {model("qwen3.8-max", "Qwen3.8 Max", false, {"text"})}},
      {"zhipu", kOpenAiCompletions, "/api/paas/v4", false, {model("glm-5.2", "GLM-5.2", false, {"text"})}},
      {"openai", kOpenAiCompletions, "/v1", false, {model("gpt-5.5", "GPT-5.5", false, {"text", "image"})}},
      {"minimax", kOpenAiCompletions, "/v1", false,
       {model("MiniMax-M3", "MiniMax M3", true, {"text", "image"})}},
      {"deepseek", kOpenAiCompletions, "/v1", false,
       {model("deepseek-v4-pro", "DeepSeek V4 Pro", true, {"text"}),
        model("deepseek-v4-flash", "DeepSeek V4 Flash", false, {"text"})}},
      {"moonshot", kOpenAiCompletions, "/v1", false, {model("kimi-k3", "Kimi K3", false, {"text"})}},
      {"anthropic", kAnthropicMessages, "", true,
       {model("claude-sonnet-5", "Claude Sonnet 5", false, {"text", "image"})}},
  };
  return entries;
}

}  // namespace

ProviderDefaults provider_defaults(std::string_view id) {
  for (const auto& e : catalogue()) {
    // The first match wins, so an id listed twice would hide its later entry.
    if (e.id != id) continue;
    return {std::string(e.api), provider_host(id) + std::string(e.path), e.auth_header, to_json(e.models)};
  }
  // The member defaults form the unknown-id answer; test_ai_connection relies on the empty
  // base_url to ask the user for an address.
  return {};
}

}  // namespace gateway::models
