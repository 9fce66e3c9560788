#pragma once
// One HTTP exchange with libcurl, following redirects itself so that every address is checked.
#include <atomic>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "core/result.h"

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

// Runs on the calling (blocking) thread. `allowed` says whether an address may be fetched (its
// failure's text is the refusal). The response, or why the exchange failed.
core::Result<HttpResponseData> perform_http(HttpRequestData request,
                                            const std::function<core::Result<void>(const std::string&)>& allowed,
                                            const std::atomic<bool>& cancelled);

}  // namespace host
