/*
 * Joins and splits model references and looks up the default one by walking the configuration tree
 * with a pointer, copying only the final text. Any missing or mistyped step gives nothing, not an
 * error.
 */
#include "gateway/models/model_ref.h"

namespace gateway::models {

std::string model_ref(std::string_view provider, std::string_view model) {
  return std::string(provider) + "/" + std::string(model);
}

// "a/b/c" gives "a" and "b/c". Either side may come out empty, as the provider does for "/x".
// Joining and splitting match only while the provider holds no slash.
std::optional<ModelRef> split_model_ref(std::string_view ref) {
  const auto slash = ref.find('/');
  if (slash == std::string_view::npos) return std::nullopt;
  return ModelRef{std::string(ref.substr(0, slash)), std::string(ref.substr(slash + 1))};
}

std::optional<std::string> read_default_model(const core::Json& root) {
  const core::Json* node = &root;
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
  // The type is tested first because get_ref throws on anything but a text.
  if (!node->is_string() || node->get_ref<const std::string&>().empty()) return std::nullopt;
  return node->get<std::string>();
}

}  // namespace gateway::models
