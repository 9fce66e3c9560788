#pragma once
// Keys of the gateway's two web-search services (MiniMax and Tavily), kept in the entries of the
// search plug-ins of openclaw.json, and the chosen service in tools.web.search.
#include <optional>
#include <string>

#include "core/json.h"

namespace gateway::models {

// plugins.entries.<plugin>.config.webSearch.apiKey, or the empty text.
std::string read_web_search_key(const core::Json& root, const std::string& plugin);

// {configured, provider, minimaxKeyConfigured, minimaxKeyMasked, tavilyKeyConfigured,
// tavilyKeyMasked}; only {"configured": false} when the file could not be read (nothing).
core::Json web_search_view(const std::optional<core::Json>& root);

// The keys to save: absent leaves a key unchanged, a given key is trimmed (empty clears it).
struct WebSearchKeys {
  std::optional<std::string> minimax;
  std::optional<std::string> tavily;
};

// Applies the keys to an object root (other roots stay) and answers the chosen provider
// ("minimax" whenever it has a key, else "tavily" with a key, else "").
std::string apply_web_search(core::Json& root, const WebSearchKeys& keys);

// The commands (blocking file I/O). configure_web_search answers "ok" or throws
// core::CommandError with the user's text.
core::Json get_web_search_config();
std::string configure_web_search(WebSearchKeys keys);

}  // namespace gateway::models
