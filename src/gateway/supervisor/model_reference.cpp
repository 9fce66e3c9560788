/*
 * Finds the default model in a settings tree without changing or copying the tree, and logs the
 * notice that follows a write.
 */
#include "gateway/supervisor/model_reference.h"

#include "gateway/log.h"

namespace gateway {

std::optional<std::string> read_default_model(const core::Json& config) {
  const core::Json* node = &config;
  for (const char* key : {"agents", "defaults", "model"}) {
    if (!node->is_object()) return std::nullopt;
    auto it = node->find(key);
    if (it == node->end()) return std::nullopt;
    node = &*it;
  }
  if (node->is_object()) {
    auto primary = node->find("primary");
    if (primary == node->end()) return std::nullopt;
    node = &*primary;
  }
  // Both "a/b" and {"primary": "a/b"} give "a/b". The type is tested first because get_ref throws
  // on anything but a string.
  if (node->is_string() && !node->get_ref<const std::string&>().empty()) return node->get<std::string>();
  return std::nullopt;
}

void reload_gateway() { log()->info("reload_gateway: config written; gateway file watcher will hot-reload"); }

}  // namespace gateway
