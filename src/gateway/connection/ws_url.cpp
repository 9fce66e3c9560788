/*
 * Splits a gateway URL and builds the strings needed to connect, refusing it at the first rule it
 * breaks. parse_gateway_url checks the scheme, the authority and then the host, and fills in port,
 * target and header only once is_loopback_host has accepted the host. That check takes a bare
 * host, so IPv6 brackets come off before it and go back on for the header.
 */
#include "gateway/connection/ws_url.h"

#include <boost/asio/ip/address.hpp>

#include <algorithm>
#include <cctype>

#include "core/url_pattern.h"

namespace gateway::connection {
namespace {

std::string lower(std::string s) {
  // tolower is undefined for negative values, hence the unsigned char.
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
  return s;
}

}  // namespace

bool is_loopback_host(const std::string& host) {
  if (lower(host) == "localhost") return true;
  boost::system::error_code ec;
  auto addr = boost::asio::ip::make_address(host, ec);
  if (ec) return false;
  if (addr.is_v6() && addr.to_v6().is_v4_mapped())
    return boost::asio::ip::make_address_v4(boost::asio::ip::v4_mapped, addr.to_v6()).is_loopback();
  return addr.is_loopback();
}

core::Result<WsEndpoint> parse_gateway_url(const std::string& url) {
  auto split = core::split_url(url);
  if (!split) return core::fail("invalid URL: " + split.error().text);
  const auto& parts = *split;
  if (parts.scheme != "ws") return core::fail("unsupported URL scheme \"" + parts.scheme + "\": only ws:// is allowed");
  if (!parts.has_authority) return core::fail("invalid URL: no host part in the URL");

  WsEndpoint ep;
  ep.host = parts.host;
  if (ep.host.size() >= 2 && ep.host.front() == '[' && ep.host.back() == ']')
    ep.host = ep.host.substr(1, ep.host.size() - 2);
  if (!is_loopback_host(ep.host)) return core::fail("host \"" + ep.host + "\" is not a loopback address");

  ep.port = std::to_string(parts.port);
  ep.target = parts.query.empty() ? parts.path : parts.path + "?" + parts.query;
  // Only an IPv6 literal can hold a colon here: for [::1]:18789 the host is ::1 and the header
  // gets its brackets back.
  const bool v6 = ep.host.find(':') != std::string::npos;
  ep.host_header = v6 ? "[" + ep.host + "]" : ep.host;
  if (parts.port_written) ep.host_header += ":" + ep.port;
  return ep;
}

}  // namespace gateway::connection
