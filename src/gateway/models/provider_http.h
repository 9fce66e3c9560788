#pragma once
// How the model commands reach an AI provider, through the core HTTP client: one bound for the
// whole exchange, the environment's proxy for every host but this machine, redirects followed
// only within the same origin (a key in a header never travels to another host), and the first
// kKeptBodyBytes of an answer kept. Blocking.
#include <chrono>
#include <string>

#include "core/http_exchange.h"

namespace gateway::models {

inline constexpr std::size_t kKeptBodyBytes = 64 * 1024;

core::HttpRequest provider_request(std::string method, std::string url, core::HeaderList headers,
                                   std::chrono::milliseconds timeout);

std::expected<core::HttpResponse, core::HttpFailure> ask_provider(core::HttpRequest request);

// The most specific text the client gave for a failure.
std::string failure_text(const core::HttpFailure& failure);

}  // namespace gateway::models
