#include "gateway/connection/http_exchange.h"

#include <boost/beast/http/status.hpp>

#include <memory>

#include "core/curl_library.h"

namespace gateway::connection {
namespace {

struct CurlDeleter {
  void operator()(CURL* c) const { core::curl_library()->easy_cleanup(c); }
};
struct SlistDeleter {
  void operator()(curl_slist* l) const { core::curl_library()->slist_free_all(l); }
};

size_t collect(char* data, size_t size, size_t n, void* out) {
  static_cast<std::string*>(out)->append(data, size * n);
  return size * n;
}

}  // namespace

bool has_control_chars(std::string_view value) {
  for (unsigned char c : value) {
    if (c < 0x20 || c == 0x7f) return true;
  }
  return false;
}

std::string http_status_text(long code) {
  namespace http = boost::beast::http;
  const auto reason = http::obsolete_reason(http::int_to_status(static_cast<unsigned>(code)));
  if (reason == "<unknown-status>") return std::to_string(code);
  return std::to_string(code) + " " + std::string(reason);
}

core::Result<HttpAnswer> http_exchange(const HttpExchange& exchange) {
  const auto& loaded = core::curl_library();
  if (!loaded) return core::fail(loaded.error().text);
  const core::CurlLibrary* lib = &*loaded;
  std::unique_ptr<CURL, CurlDeleter> curl(lib->easy_init());
  if (!curl) return core::fail("cannot create an HTTP client");
  std::unique_ptr<curl_slist, SlistDeleter> headers;
  for (const auto& line : exchange.headers) headers.reset(lib->slist_append(headers.release(), line.c_str()));
  HttpAnswer answer;
  char errbuf[CURL_ERROR_SIZE] = {0};

  CURL* c = curl.get();
  lib->easy_setopt(c, CURLOPT_URL, exchange.url.c_str());
  lib->easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
  if (headers) lib->easy_setopt(c, CURLOPT_HTTPHEADER, headers.get());
  if (exchange.post) {
    lib->easy_setopt(c, CURLOPT_POSTFIELDS, exchange.body.c_str());
    lib->easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(exchange.body.size()));
  }
  lib->easy_setopt(c, CURLOPT_WRITEFUNCTION, collect);
  lib->easy_setopt(c, CURLOPT_WRITEDATA, &answer.body);
  lib->easy_setopt(c, CURLOPT_ERRORBUFFER, errbuf);
  lib->easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  lib->easy_setopt(c, CURLOPT_NOPROXY, "*");
  lib->easy_setopt(c, CURLOPT_CONNECTTIMEOUT, exchange.connect_timeout_secs);
  lib->easy_setopt(c, CURLOPT_TIMEOUT, exchange.timeout_secs);

  if (CURLcode rc = lib->easy_perform(c); rc != CURLE_OK)
    return core::fail(errbuf[0] ? std::string(errbuf) : std::string(lib->easy_strerror(rc)));
  lib->easy_getinfo(c, CURLINFO_RESPONSE_CODE, &answer.status);
  return answer;
}

}  // namespace gateway::connection
