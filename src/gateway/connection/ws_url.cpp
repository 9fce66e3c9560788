#include "gateway/connection/ws_url.h"

#include <curl/curl.h>

#include <boost/asio/ip/address.hpp>

#include <algorithm>
#include <cctype>
#include <memory>

namespace gateway::connection {
namespace {

struct UrlDeleter {
  void operator()(CURLU* u) const { curl_url_cleanup(u); }
};

std::string lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
  return s;
}

std::string part(CURLU* url, CURLUPart which) {
  char* text = nullptr;
  if (curl_url_get(url, which, &text, 0) != CURLUE_OK || !text) return {};
  std::string out(text);
  curl_free(text);
  return out;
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

std::variant<WsEndpoint, std::string> parse_gateway_url(const std::string& url) {
  std::unique_ptr<CURLU, UrlDeleter> u(curl_url());
  if (!u) return std::string("out of memory");
  if (CURLUcode rc = curl_url_set(u.get(), CURLUPART_URL, url.c_str(), CURLU_NON_SUPPORT_SCHEME);
      rc != CURLUE_OK)
    return std::string("invalid URL: ") + curl_url_strerror(rc);
  const std::string scheme = lower(part(u.get(), CURLUPART_SCHEME));
  if (scheme != "ws") return "unsupported URL scheme \"" + scheme + "\": only ws:// is allowed";

  WsEndpoint ep;
  ep.host = part(u.get(), CURLUPART_HOST);
  if (ep.host.size() >= 2 && ep.host.front() == '[' && ep.host.back() == ']')
    ep.host = ep.host.substr(1, ep.host.size() - 2);
  if (auto pct = ep.host.find('%'); pct != std::string::npos) ep.host.erase(pct);  // zone id
  if (!is_loopback_host(ep.host)) return "host \"" + ep.host + "\" is not a loopback address";

  ep.port = part(u.get(), CURLUPART_PORT);
  const bool explicit_port = !ep.port.empty();
  if (!explicit_port) ep.port = "80";
  std::string path = part(u.get(), CURLUPART_PATH);
  if (path.empty()) path = "/";
  std::string query = part(u.get(), CURLUPART_QUERY);
  ep.target = query.empty() ? path : path + "?" + query;
  const bool v6 = ep.host.find(':') != std::string::npos;
  ep.host_header = v6 ? "[" + ep.host + "]" : ep.host;
  if (explicit_port) ep.host_header += ":" + ep.port;
  return ep;
}

}  // namespace gateway::connection
