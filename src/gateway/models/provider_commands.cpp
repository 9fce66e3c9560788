/*
 * Wraps the pure tree functions as commands. The editors hand a callback to one shared helper,
 * which runs it inside the file edit and turns a refusal or a failed edit into core::CommandError;
 * the readers parse the file anew on each call and pass the tree to the query functions. Checks
 * that need no tree run before the edit starts, the others inside it.
 */
#include "gateway/models/provider_commands.h"

#include "core/command.h"
#include "gateway/log.h"
#include "gateway/models/gateway_token.h"
#include "gateway/models/key_mask.h"
#include "gateway/models/provider_queries.h"
#include "gateway/models/reload.h"
#include "gateway/supervisor/openclaw_json.h"
#include "gateway/supervisor/paths.h"

namespace gateway::models {
namespace {

// One locked edit whose change may refuse (then nothing is written); answers "ok" after the
// reload notice, or throws the refusal or the edit's failure.
std::string edit_or_refuse(const std::function<core::Result<void>(core::Json&)>& change,
                           const std::function<void()>& after_write = {}) {
  // The callback can only answer yes or no to the edit, so the text of a refusal leaves it through
  // this variable.
  std::optional<core::Error> refused;
  const auto outcome = edit_openclaw_json([&](core::Json& root) {
    auto changed = change(root);
    if (!changed) refused = changed.error();
    return changed.has_value();
  });
  // Tested before `outcome`, so a refused change reports its own text and not whatever the edit
  // answers for a callback that said no.
  if (refused) throw core::CommandError(refused->text);
  if (!outcome) throw core::CommandError(edit_error_text(outcome.error()));
  // Reached only once the edit has succeeded, so nothing is logged about a write that did not
  // happen.
  if (after_write) after_write();
  reload_gateway();
  return "ok";
}

// A file that cannot be read gives a null tree, which the queries answer with an empty list, "not
// configured" or false.
core::Json current_tree() { return read_openclaw_json().value_or(core::Json()); }

}  // namespace

std::string configure_ai_provider(const ProviderRequest& request) {
  // Resolved outside the edit: a bad request throws before the file is opened for change.
  auto resolved = resolve_provider(request);
  if (!resolved) throw core::CommandError(resolved.error().text);
  bool generated = false;
  return edit_or_refuse(
      [&](core::Json& root) -> core::Result<void> {
        // Set here and read in the second callback, which runs later within the same call, so
        // capturing the local by reference holds.
        generated = apply_provider(root, *resolved, new_gateway_token);
        return {};
      },
      [&] {
        if (generated) log()->info("configure_ai_provider: generated new gateway auth token");
        log()->info("configure_ai_provider: wrote provider '{}' api={} to {}", resolved->provider, resolved->api,
                    openclaw_json_path().string());
      });
}

std::string update_ai_provider_key(const std::string& provider, const std::string& api_key) {
  if (provider.empty() || api_key.empty()) throw core::CommandError(kEmptyProviderOrKey);
  if (has_control_chars(api_key)) throw core::CommandError(kKeyControlChars);
  return edit_or_refuse([&](core::Json& root) { return apply_provider_key(root, provider, api_key); });
}

std::string delete_ai_model(const std::string& provider, const std::string& model_id) {
  // Removing a model of a provider that is not there succeeds, so repeating a delete still answers
  // "ok".
  return edit_or_refuse([&](core::Json& root) { return remove_model(root, provider, model_id); });
}

std::string set_default_model(const std::string& provider, const std::string& model_id) {
  // This change never refuses. The return type is spelled out because a lambda cannot deduce one
  // from `{}`.
  return edit_or_refuse([&](core::Json& root) -> core::Result<void> {
    apply_default_model(root, provider, model_id);
    return {};
  });
}

core::Json list_ai_providers() { return models::list_ai_providers(current_tree()); }
core::Json get_ai_provider_config() { return models::get_ai_provider_config(current_tree()); }
bool has_ai_provider() { return models::has_ai_provider(current_tree()); }

}  // namespace gateway::models
