#pragma once
// One model of an AI provider, as the page sends it (argument `models` of configure_ai_provider)
// and as openclaw.json stores it under a provider's "models".
#include <cstdint>
#include <string>
#include <vector>

#include "core/json.h"
#include "core/result.h"

namespace gateway::models {

struct ModelDesc {
  std::string id;
  std::string name;
  bool reasoning = false;
  std::vector<std::string> input;  // "text", "image"
  std::int64_t context_window = 0;
  std::int64_t max_tokens = 0;
};

// Reads a JSON object: "id" and "name" required; "reasoning", "input", "contextWindow" and
// "maxTokens" optional; other keys ignored. A value of the wrong type, a count that is not a JSON
// integer within 64 signed bits, or a missing key fails with the conversion error's text
// ("missing field `name`"). A key given twice cannot be seen in a tree: the command table
// refuses it while reading the call's text.
core::Result<ModelDesc> read_model_desc(const core::Json& j);

// A JSON array of model objects, each read as above; the first failure is the answer.
core::Result<std::vector<ModelDesc>> read_model_list(const core::Json& j);

// Always all six keys (in byte order, as every object we write).
core::Json to_json(const ModelDesc& m);
core::Json to_json(const std::vector<ModelDesc>& list);

}  // namespace gateway::models
