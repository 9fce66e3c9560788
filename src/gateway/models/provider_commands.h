#pragma once
// The provider commands over openclaw.json: the four editors (one locked read-modify-write each,
// then the reload notice and "ok", or core::CommandError with the user's text) and the three
// readers (never fail). Blocking (file I/O).
#include <string>

#include "core/json.h"
#include "gateway/models/provider_edits.h"

namespace gateway::models {

std::string configure_ai_provider(const ProviderRequest& request);
std::string update_ai_provider_key(const std::string& provider, const std::string& api_key);
std::string delete_ai_model(const std::string& provider, const std::string& model_id);
std::string set_default_model(const std::string& provider, const std::string& model_id);

core::Json list_ai_providers();
core::Json get_ai_provider_config();
bool has_ai_provider();

}  // namespace gateway::models
