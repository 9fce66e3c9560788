#pragma once
// One HTTP exchange with the local gateway's HTTP side through the core HTTP client: http(s)
// only, no proxy, no redirect, bounded by a connect and a total time-out. Blocking.
#include <string>
#include <string_view>
#include <vector>

#include "core/result.h"

namespace gateway::connection {

struct HttpExchange {
  std::string url;
  std::vector<std::string> headers;  // "Name: value" lines
  std::string body;                  // sent as a POST when `post` is set
  bool post = false;
  long timeout_secs = 30;
  long connect_timeout_secs = 10;
};

struct HttpAnswer {
  long status = 0;
  std::string body;
};

// The answer, whatever its status; the failure is why no answer came (the transfer's error text).
core::Result<HttpAnswer> http_exchange(const HttpExchange& exchange);

}  // namespace gateway::connection
