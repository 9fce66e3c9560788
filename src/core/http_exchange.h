#pragma once
// One HTTP exchange with libcurl, following redirects itself so that every address is checked
// before anything is sent to it. The HTTP plug-in, the update check and download, and the HTTP
// pass-through command all go through here. Blocking: run it on the blocking pool.
#include <atomic>
#include <chrono>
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
  // The whole exchange, redirects and body included; and the bound for each connection.
  std::chrono::milliseconds timeout = std::chrono::seconds(120);
  std::chrono::milliseconds connect_timeout = std::chrono::seconds(30);
  int max_redirects = 10;
  bool same_origin_redirects = false;  // true: a redirect to another origin is not followed (its
                                       // answer is the answer), so headers never leave the origin
  std::optional<std::size_t> max_body_bytes;  // keep at most this much of the body; the rest is
                                              // read and dropped
  bool decode_content = true;     // ask for compressed transfer and undo it
  bool use_proxy = true;          // false: straight to the address, whatever the proxy settings say
  // With `use_proxy`: the hosts reached directly ("localhost,127.0.0.1"), in place of the
  // environment's no_proxy list.
  std::optional<std::string> no_proxy;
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

// Why no answer head arrived (NoResponse).
enum class HttpNoAnswer {
  Other,        // a bad address, a protocol other than http(s), a dropped connection, TLS, ...
  NoClient,     // no HTTP client could be made
  TimedOut,
  Unreachable,  // the host (or the proxy) could not be resolved or refused the connection
};

struct HttpFailure {
  HttpFailureKind kind;
  std::string text;    // the client's description
  std::string detail;  // the client's own account of this transfer ("Empty reply from server"),
                       // more specific than `text`; empty when it gave none
  HttpNoAnswer cause = HttpNoAnswer::Other;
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

// "200 OK", "404 Not Found"; the bare number for a code without a reason phrase.
std::string status_text(long status);

}  // namespace core
