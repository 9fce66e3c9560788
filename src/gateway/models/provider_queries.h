#pragma once
// What openclaw.json holds about AI providers, without ever revealing a key: pure functions over
// the parsed document. None fails; anything missing or of the wrong type gives the empty or
// negative answer.
#include "core/json.h"

namespace gateway::models {

// One row per model of every provider with a key: {provider, model, name, apiKeyMasked,
// isDefault}; providers in byte order of their ids, the default row(s) first.
core::Json list_ai_providers(const core::Json& root);

// {"configured": false}, or the default model's provider: {configured, provider, model, baseUrl,
// apiKeyMasked}.
core::Json get_ai_provider_config(const core::Json& root);

// Whether some provider has a key that is not blank.
bool has_ai_provider(const core::Json& root);

}  // namespace gateway::models
