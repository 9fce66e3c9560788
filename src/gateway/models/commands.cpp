/*
 * Turns command arguments into plain request values, hands them to the function that does the work
 * and wraps its result as JSON. The coroutine bodies read their arguments first, store them in a
 * lambda that owns its copies, and await that lambda through core::blocking, so the work itself
 * does not touch the Invocation. The plain functions call straight through and hold their caller
 * until the answer is there.
 */
#include "gateway/models/commands.h"

#include "gateway/models/connection_test.h"
#include "gateway/models/model_desc.h"
#include "gateway/models/provider_commands.h"
#include "gateway/models/video_config.h"
#include "gateway/models/video_probe.h"
#include "gateway/models/web_search.h"

namespace gateway::models {

// Each body names its blocking work before awaiting it: GCC 12 destroys a capturing lambda that is
// a temporary inside a co_await expression twice.

core::Result<void> check_model_list(const core::Json& models) {
  // The parsed list is dropped; only success or the first error counts. cmd_configure_ai_provider
  // reads the same JSON again with read_model_list, so check and use must keep sharing that
  // reader.
  auto list = read_model_list(models);
  if (!list) return std::unexpected(list.error());
  return {};
}

core::Task<core::Json> cmd_configure_ai_provider(core::Invocation inv) {
  ProviderRequest r;
  r.provider = inv.args.str("provider");
  r.api_key = inv.args.str("apiKey");
  r.base_url = inv.args.opt_str("baseUrl");
  r.api_type = inv.args.opt_str("apiType");
  r.auth_header = inv.args.opt_bool("authHeader");
  r.default_model = inv.args.opt_str("defaultModel");
  // value() throws on a failed read, so this relies on check_model_list having accepted the same
  // JSON. Without the argument, r.models stays as ProviderRequest initialises it.
  if (inv.args.has("models")) r.models = read_model_list(inv.args.value("models")).value();  // checked by the table
  // The request moves into the lambda, so r must not be read after this line.
  auto work = [r = std::move(r)] { return core::Json(configure_ai_provider(r)); };
  co_return co_await core::blocking(std::move(work));
}

core::Task<core::Json> cmd_update_ai_provider_key(core::Invocation inv) {
  auto work = [provider = inv.args.str("provider"), key = inv.args.str("apiKey")] {
    return core::Json(update_ai_provider_key(provider, key));
  };
  co_return co_await core::blocking(std::move(work));
}

core::Task<core::Json> cmd_delete_ai_model(core::Invocation inv) {
  auto work = [provider = inv.args.str("provider"), model = inv.args.str("modelId")] {
    return core::Json(delete_ai_model(provider, model));
  };
  co_return co_await core::blocking(std::move(work));
}

core::Task<core::Json> cmd_set_default_model(core::Invocation inv) {
  auto work = [provider = inv.args.str("provider"), model = inv.args.str("modelId")] {
    return core::Json(set_default_model(provider, model));
  };
  co_return co_await core::blocking(std::move(work));
}

core::Task<core::Json> cmd_test_ai_connection(core::Invocation inv) {
  ConnectionTestRequest r;
  r.provider = inv.args.str("provider");
  r.api_key = inv.args.str("apiKey");
  r.base_url = inv.args.opt_str("baseUrl");
  // The time-out is not an argument of the command, so the request keeps its default of 10000 ms.
  r.auth_header = inv.args.opt_bool("authHeader");
  auto work = [r = std::move(r)] { return core::Json(test_ai_connection(r)); };
  co_return co_await core::blocking(std::move(work));
}

core::Json cmd_list_ai_providers(const core::Invocation&) { return list_ai_providers(); }
core::Json cmd_get_ai_provider_config(const core::Invocation&) { return get_ai_provider_config(); }
core::Json cmd_has_ai_provider(const core::Invocation&) { return has_ai_provider(); }

core::Json cmd_get_web_search_config(const core::Invocation&) { return get_web_search_config(); }

core::Task<core::Json> cmd_configure_web_search(core::Invocation inv) {
  // The braces fill the fields by position, minimaxKey first and tavilyKey second. Both are
  // optional texts, so a swap would still compile.
  WebSearchKeys keys{inv.args.opt_str("minimaxKey"), inv.args.opt_str("tavilyKey")};
  auto work = [keys = std::move(keys)] { return core::Json(configure_web_search(keys)); };
  co_return co_await core::blocking(std::move(work));
}

core::Json cmd_get_video_config(const core::Invocation&) { return get_video_config(); }
core::Json cmd_set_video_config(const core::Invocation& inv) { return set_video_config(inv.args.value("models")); }

core::Task<core::Json> cmd_test_video_model(core::Invocation inv) {
  VideoProbeRequest r;
  r.provider = inv.args.str("provider");
  r.model = inv.args.str("model");
  // Optional here, unlike in cmd_test_ai_connection: a missing key reaches test_video_model as
  // absent, not as an empty text.
  r.api_key = inv.args.opt_str("apiKey");
  auto work = [r = std::move(r)] { return core::Json(test_video_model(r)); };
  co_return co_await core::blocking(std::move(work));
}

}  // namespace gateway::models
