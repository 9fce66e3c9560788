/*
 * Picks the base address of the cloud service and reduces an address to its origin. url_origin()
 * has libcurl parse the address and joins the parts in lower case, so that equal origins come out
 * as equal text.
 */
#include "lib/cloud_url.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <memory>

#ifndef TIDARO_CLOUD_URL
#error "TIDARO_CLOUD_URL must be defined by the build"
#endif

namespace shell {
namespace {

struct UrlDeleter {
  void operator()(CURLU* u) const { curl_url_cleanup(u); }
};

std::optional<std::string> part(CURLU* u, CURLUPart which, unsigned flags = 0) {
  char* text = nullptr;
  if (curl_url_get(u, which, &text, flags) != CURLUE_OK || !text) return std::nullopt;
  std::string out(text);
  curl_free(text);
  return out;
}

std::string lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

}  // namespace

std::string cloud_base_url(const char* tidaro_api) {
  // An empty override counts as unset; any other is returned unchanged.
  if (tidaro_api && *tidaro_api) return tidaro_api;
  return TIDARO_CLOUD_URL;
}

std::optional<std::string> url_origin(const std::string& url) {
  std::unique_ptr<CURLU, UrlDeleter> u(curl_url());
  // The flag admits schemes libcurl can't transfer itself; text without a scheme still fails.
  if (!u || curl_url_set(u.get(), CURLUPART_URL, url.c_str(), CURLU_NON_SUPPORT_SCHEME) != CURLUE_OK) return std::nullopt;
  auto scheme = part(u.get(), CURLUPART_SCHEME);
  auto host = part(u.get(), CURLUPART_HOST);
  if (!scheme || !host || host->empty()) return std::nullopt;
  std::string origin = lower(*scheme) + "://" + lower(*host);
  if (auto port = part(u.get(), CURLUPART_PORT, CURLU_NO_DEFAULT_PORT)) origin += ":" + *port;
  return origin;
}

}  // namespace shell
