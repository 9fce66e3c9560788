#pragma once
// Model references ("<provider>/<model>") and the default model of openclaw.json, found at
// agents.defaults.model (a text, or an object's "primary").
#include <optional>
#include <string>
#include <string_view>

#include "core/json.h"

namespace gateway::models {

struct ModelRef {
  std::string provider;
  std::string model;  // may itself hold "/"
};

std::string model_ref(std::string_view provider, std::string_view model);

// Split at the first "/"; nothing for a text without one.
std::optional<ModelRef> split_model_ref(std::string_view ref);

// The default model reference of a configuration tree: agents.defaults.model when it is a
// non-empty text, or its "primary" when that object holds a non-empty text; else nothing.
std::optional<std::string> read_default_model(const core::Json& root);

}  // namespace gateway::models
