#pragma once
// test_ai_connection: one GET of the provider's model list with the key, its outcome as one
// short sentence for the user. Reads and writes no file. Blocking (up to the time-out).
#include <chrono>
#include <optional>
#include <string>

namespace gateway::models {

struct ConnectionTestRequest {
  std::string provider;
  std::string api_key;
  std::optional<std::string> base_url;  // the catalogue's when absent or empty
  std::optional<bool> auth_header;      // the catalogue's when absent
  std::chrono::milliseconds timeout{10000};
};

// "<base URL without trailing slashes>/models".
std::string models_url(std::string_view base_url);

// "连接成功", or throws core::CommandError with the user's sentence.
std::string test_ai_connection(const ConnectionTestRequest& request);

}  // namespace gateway::models
