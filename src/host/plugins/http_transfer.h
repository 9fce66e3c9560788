#pragma once
// One HTTP exchange with libcurl, following redirects itself so that every address is checked.
#include <atomic>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace host {

using HeaderList = std::vector<std::pair<std::string, std::string>>;

struct HttpRequestData {
  std::string method = "GET";
  std::string url;
  HeaderList headers;
  std::string body;
  long timeout_secs = 120;
  long connect_timeout_secs = 30;
  int max_redirects = 10;
};

struct HttpResponseData {
  long status = 0;
  std::string status_text;
  std::string url;  // the address that answered
  HeaderList headers;
  std::string body;
};

// Runs on the calling (blocking) thread. `allowed` answers the refusal text for an address, empty
// when it may be fetched. Throws std::runtime_error with the reason when the exchange fails.
HttpResponseData perform_http(HttpRequestData request, const std::function<std::string(const std::string&)>& allowed,
                              const std::atomic<bool>& cancelled);

}  // namespace host
