#pragma once
// The stand-in AI provider (standins/provider) started for one test on a free loopback port, its
// request log and control reached over HTTP. Ended (SIGTERM, then waited for) by the destructor.
#include <sys/types.h>

#include <string>

#include "core/json.h"

namespace models_test {

class ProviderStandin {
 public:
  ProviderStandin();
  ~ProviderStandin();
  ProviderStandin(const ProviderStandin&) = delete;
  ProviderStandin& operator=(const ProviderStandin&) = delete;

  // "http://127.0.0.1:<port>"
  const std::string& url() const { return url_; }
  // Requests received so far (GET /__requests), optionally of one endpoint ("models", "video").
  core::Json requests(const std::string& endpoint = "") const;
  // The headers of the last request received.
  core::Json last_headers(const std::string& endpoint = "") const;
  // A loopback port nobody listens on (GET /__refused-port).
  int refused_port() const;

 private:
  pid_t pid_ = -1;
  std::string url_;
};

}  // namespace models_test
