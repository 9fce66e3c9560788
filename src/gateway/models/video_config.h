#pragma once
// The ordered list of video models, each with its own key, in video.json of the application data
// directory: {"models": [{provider, model, name, apiKey}]}; the first is the default, the others
// fallbacks in order. The page reads it with masked keys and saves it whole; a model saved without
// a key keeps the key stored for the same provider and model.
#include <filesystem>
#include <optional>
#include <string>

#include "core/json.h"
#include "core/result.h"

namespace gateway::models {

std::filesystem::path video_config_path();

// {configured, models: [{provider, model, name, apiKeyMasked, isDefault}]} for a parsed
// video.json (nothing: unreadable or not JSON).
core::Json video_config_view(const std::optional<core::Json>& doc);

// The document to store for the given list, keys taken from `stored` where none is given; fails
// with the user's text and then nothing may be written.
core::Result<core::Json> video_document(const core::Json& given, const std::optional<core::Json>& stored);

// The stored key of the first model with this provider and model id (a non-empty text), if any.
std::optional<std::string> stored_video_key(const std::optional<core::Json>& doc, const std::string& provider,
                                            const std::string& model);

// video.json parsed, or nothing.
std::optional<core::Json> read_video_json();

// The commands: get_video_config never fails; set_video_config answers "ok" or throws
// core::CommandError with the user's text. Blocking (file I/O).
core::Json get_video_config();
std::string set_video_config(const core::Json& models);

}  // namespace gateway::models
