#pragma once
// The AI models and tools commands' bodies for the command table. Bodies that touch files or the
// network run their work on the blocking pool; the synchronous ones are short file reads.
#include "core/command.h"

namespace gateway::models {

// The reading rules of argument `models` of configure_ai_provider (a list of ModelDesc).
core::Result<void> check_model_list(const core::Json& models);

core::Task<core::Json> cmd_configure_ai_provider(core::Invocation inv);
core::Task<core::Json> cmd_update_ai_provider_key(core::Invocation inv);
core::Task<core::Json> cmd_delete_ai_model(core::Invocation inv);
core::Task<core::Json> cmd_set_default_model(core::Invocation inv);
core::Task<core::Json> cmd_test_ai_connection(core::Invocation inv);
core::Json cmd_list_ai_providers(const core::Invocation& inv);
core::Json cmd_get_ai_provider_config(const core::Invocation& inv);
core::Json cmd_has_ai_provider(const core::Invocation& inv);

core::Json cmd_get_web_search_config(const core::Invocation& inv);
core::Task<core::Json> cmd_configure_web_search(core::Invocation inv);

core::Json cmd_get_video_config(const core::Invocation& inv);
core::Json cmd_set_video_config(const core::Invocation& inv);
core::Task<core::Json> cmd_test_video_model(core::Invocation inv);

}  // namespace gateway::models
