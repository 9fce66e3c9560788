#pragma once
// The providers the application knows by id: which API the gateway speaks to each, where it
// lives, how it takes its key, and the models configured when the caller names none. Pure data.
#include <string>
#include <string_view>

#include "core/json.h"

namespace gateway::models {

inline constexpr const char* kOpenAiCompletions = "openai-completions";
inline constexpr const char* kAnthropicMessages = "anthropic-messages";

struct ProviderDefaults {
  std::string api = kOpenAiCompletions;
  std::string base_url;       // empty for an id the catalogue does not know
  bool auth_header = false;   // true: "x-api-key" header; false: "Authorization: Bearer"
  core::Json models = core::Json::array();  // model objects with all six keys
};

// The catalogue entry of `id` (exact, case-sensitive match), or the unknown-id answer:
// "openai-completions", no base URL, bearer auth, no models ("custom" is such an id).
ProviderDefaults provider_defaults(std::string_view id);

}  // namespace gateway::models
