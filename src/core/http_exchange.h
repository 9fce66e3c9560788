#pragma once
// One HTTP exchange with libcurl, following redirects itself so that every address is checked
// before anything is sent to it. The HTTP plug-in, the update check and download, and the HTTP
// pass-through command all go through here. Blocking: run it on the blocking pool.
#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/result.h"

namespace core {

using HeaderList = std::vector<std::pair<std::string, std::string>>;

struct HttpRequest {
  std::string method = "GET";
  std::string url;
  HeaderList headers;             // sent as given, in order
  std::optional<std::string> body;  // none: the request carries no body
  long timeout_secs = 120;        // the whole exchange, body included
  long connect_timeout_secs = 30;
  int max_redirects = 10;
  bool decode_content = true;     // ask for compressed transfer and undo it
  bool use_proxy = true;          // false: straight to the address, whatever the proxy settings say
  // Called as the body arrives with the bytes received so far and the announced total (-1 when
  // none); answering false cancels the exchange.
  std::function<bool(std::uint64_t received, std::int64_t total)> progress;
};

struct HttpResponse {
  long status = 0;
  std::string reason;  // the server's own reason phrase
  std::string url;     // the address that answered (after redirects)
  HeaderList headers;  // as received: names as the server wrote them, values trimmed
  std::string body;
  std::optional<std::uint64_t> announced_length;  // Content-Length, when given
};

enum class HttpFailureKind {
  Refused,           // `allowed` refused an address (the first or a redirect)
  NoResponse,        // no answer head arrived: address, resolution, connection, TLS, time-out
  Body,              // the head arrived but the body did not come in full
  TooManyRedirects,
  Cancelled,
};

struct HttpFailure {
  HttpFailureKind kind;
  std::string text;  // the client's description
  // For Body: what arrived before the failure, what the answer announced, and whether the
  // connection simply ended before the announced length.
  std::uint64_t received = 0;
  std::optional<std::uint64_t> announced;
  bool short_body = false;
};

// Idle connections kept for reuse between exchanges (one per easy handle kept). Thread-safe.
class HttpConnections {
 public:
  struct Settings {
    std::size_t max_idle = 10;        // handles kept while idle
    long max_idle_age_secs = 90;      // an idle connection older than this is not reused
    long tcp_keepalive_secs = 0;      // 0: no TCP keep-alive probes
  };
  explicit HttpConnections(Settings settings) : settings_(settings) {}
  HttpConnections() : HttpConnections(Settings{}) {}
  ~HttpConnections();
  HttpConnections(const HttpConnections&) = delete;
  HttpConnections& operator=(const HttpConnections&) = delete;

  const Settings& settings() const { return settings_; }
  void* acquire();            // a CURL handle, reused when one is idle
  void release(void* handle);  // back to the idle list (reset), or cleaned up when full

 private:
  Settings settings_;
  std::mutex mutex_;
  std::vector<void*> idle_;
};

using HttpAllowed = std::function<Result<void>(const std::string& url)>;

// Runs the exchange. `allowed` is asked before every address, redirects included; `cancelled`
// (optional) ends a running exchange; `connections` (optional) lends a handle whose open
// connections are reused.
std::expected<HttpResponse, HttpFailure> perform_http(HttpRequest request, const HttpAllowed& allowed,
                                                      const std::atomic<bool>* cancelled = nullptr,
                                                      HttpConnections* connections = nullptr);

// The standard reason phrase of a status code ("Not Found"), empty for a code without one.
std::string_view reason_phrase(long status);

}  // namespace core
