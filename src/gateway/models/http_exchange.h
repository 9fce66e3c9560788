#pragma once
// One HTTP request to an AI provider, made by the application itself: http and https only, a
// time-out for the whole exchange, redirects followed only within the same origin (so a key in
// a header never travels to another host), the answer's body kept up to a small bound. Blocking.
#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "core/result.h"

namespace gateway::models {

struct HttpRequest {
  std::string method = "GET";
  std::string url;
  std::vector<std::string> headers;  // "Name: value"
  std::optional<std::string> body;
  std::chrono::milliseconds timeout{10000};  // from connecting until the whole answer is read
};

struct HttpAnswer {
  long status = 0;
  std::string status_line;  // "404 Not Found" (the code alone when it has no known reason)
  std::string body;         // as received, at most kKeptBodyBytes
};

struct HttpFailure {
  enum class Kind {
    Client,   // no HTTP client could be made
    Timeout,  // no whole answer within the time-out
    Connect,  // the host could not be resolved or refused the connection
    Other,    // anything else (a bad URL, a protocol other than http(s), ...)
  } kind = Kind::Other;
  std::string text;  // the client's error text
};

inline constexpr std::size_t kKeptBodyBytes = 64 * 1024;

core::Result<HttpAnswer, HttpFailure> http_exchange(const HttpRequest& request);

// At most `max_bytes` of `text`, cut back to the last whole UTF-8 character.
std::string cut_utf8(std::string_view text, std::size_t max_bytes);

}  // namespace gateway::models
