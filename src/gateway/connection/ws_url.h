#pragma once
// The gateway URL: plain ws:// to a loopback address only (the gateway is a local program, and
// the connect request carries its token).
#include <string>

#include "core/result.h"

namespace gateway::connection {

struct WsEndpoint {
  std::string host;         // as in the URL, brackets of an IPv6 literal removed
  std::string port;         // "80" when the URL names none
  std::string target;       // path and query, "/" at least
  std::string host_header;  // host[:port] for the upgrade request
};

// The endpoint, or why the URL is refused.
core::Result<WsEndpoint> parse_gateway_url(const std::string& url);

// A loopback address literal (127.0.0.0/8, ::1, IPv4-mapped loopback) or "localhost".
bool is_loopback_host(const std::string& host);

}  // namespace gateway::connection
