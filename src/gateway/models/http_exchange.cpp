/*
 * Runs a request as a chain of curl transfers, one per redirect hop, until an answer is not to be
 * followed or a transfer fails. http_exchange builds a fresh handle, header list and answer for
 * each hop, so the body of a followed redirect is discarded. Only the URL and the deadline carry
 * over between hops. Curl's own redirect handling is off, because the origin must be compared
 * before the headers are sent again.
 */
#include "gateway/models/http_exchange.h"

#include <boost/beast/http/status.hpp>

#include <memory>

#include "core/curl_library.h"
#include "core/url_pattern.h"

namespace gateway::models {
namespace {

using Clock = std::chrono::steady_clock;
constexpr int kMaxRedirects = 5;

// Called only for a non-null handle, which exists only after http_exchange has found the library
// loaded; that is why the result is dereferenced unchecked.
struct CurlDeleter {
  void operator()(CURL* c) const { core::curl_library()->easy_cleanup(c); }
};
struct SlistDeleter {
  void operator()(curl_slist* l) const { core::curl_library()->slist_free_all(l); }
};

// Keeps the first kKeptBodyBytes and drops the rest without ending the transfer.
size_t collect(char* data, size_t size, size_t n, void* out) {
  auto* body = static_cast<std::string*>(out);
  const size_t bytes = size * n;
  // With 65530 bytes held and 100 arriving, 6 are appended. The size test comes first because the
  // unsigned subtraction must not wrap.
  if (body->size() < kKeptBodyBytes) body->append(data, std::min(bytes, kKeptBodyBytes - body->size()));
  // Curl takes any smaller count as a write error and aborts, so dropped bytes are reported as
  // consumed too.
  return bytes;
}

std::string status_line(long code) {
  namespace http = boost::beast::http;
  // Codes Beast does not know map to its unknown status, whose text is tested below: 404 gives
  // "404 Not Found", 299 just "299".
  const auto reason = http::obsolete_reason(http::int_to_status(static_cast<unsigned>(code)));
  if (reason == "<unknown-status>") return std::to_string(code);
  return std::to_string(code) + " " + std::string(reason);
}

HttpFailure::Kind kind_of(CURLcode rc) {
  switch (rc) {
    case CURLE_OPERATION_TIMEDOUT: return HttpFailure::Kind::Timeout;
    case CURLE_COULDNT_CONNECT:
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY: return HttpFailure::Kind::Connect;
    default: return HttpFailure::Kind::Other;
  }
}

bool follows(const HttpRequest& r, long status) {
  // 307 and 308 ask for the same method and body, which the next hop sends anyway. The older codes
  // are followed for GET only, so a POST answered with 302 returns that 302 to the caller.
  if (status == 307 || status == 308) return true;
  return r.method == "GET" && (status == 301 || status == 302 || status == 303);
}

}  // namespace

core::Result<HttpAnswer, HttpFailure> http_exchange(const HttpRequest& request) {
  const auto& loaded = core::curl_library();
  if (!loaded) return std::unexpected(HttpFailure{HttpFailure::Kind::Client, loaded.error().text});
  const core::CurlLibrary* lib = &*loaded;
  // One deadline for all hops: if the first takes 4000 of 10000 ms, the second gets 6000.
  const auto deadline = Clock::now() + request.timeout;

  std::string url = request.url;
  for (int hop = 0;; ++hop) {
    std::unique_ptr<CURL, CurlDeleter> curl(lib->easy_init());
    if (!curl) return std::unexpected(HttpFailure{HttpFailure::Kind::Client, "cannot create an HTTP client"});
    std::unique_ptr<curl_slist, SlistDeleter> headers;
    // slist_append returns the list's head, so ownership is released to it and taken back; the
    // first call starts from null.
    for (const auto& h : request.headers) headers.reset(lib->slist_append(headers.release(), h.c_str()));

    HttpAnswer answer;
    char errbuf[CURL_ERROR_SIZE] = {0};
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    // Must end here, since curl reads a time-out of 0 as no limit at all.
    if (left.count() <= 0) return std::unexpected(HttpFailure{HttpFailure::Kind::Timeout, "timed out"});

    CURL* c = curl.get();
    lib->easy_setopt(c, CURLOPT_URL, url.c_str());
    lib->easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
    lib->easy_setopt(c, CURLOPT_FOLLOWLOCATION, 0L);
    if (request.method != "GET" && request.method != "POST")
      lib->easy_setopt(c, CURLOPT_CUSTOMREQUEST, request.method.c_str());
    if (request.body) {
      // Curl keeps this pointer without copying the body, as it does with the header list; both
      // must live until easy_perform returns.
      lib->easy_setopt(c, CURLOPT_POSTFIELDS, request.body->c_str());
      lib->easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body->size()));
    }
    lib->easy_setopt(c, CURLOPT_HTTPHEADER, headers.get());
    lib->easy_setopt(c, CURLOPT_WRITEFUNCTION, collect);
    lib->easy_setopt(c, CURLOPT_WRITEDATA, &answer.body);
    lib->easy_setopt(c, CURLOPT_ERRORBUFFER, errbuf);
    lib->easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    lib->easy_setopt(c, CURLOPT_NOPROXY, "localhost,127.0.0.1,::1");
    lib->easy_setopt(c, CURLOPT_TIMEOUT_MS, static_cast<long>(left.count()));

    if (CURLcode rc = lib->easy_perform(c); rc != CURLE_OK)
      return std::unexpected(HttpFailure{kind_of(rc), errbuf[0] ? std::string(errbuf) : lib->easy_strerror(rc)});

    lib->easy_getinfo(c, CURLINFO_RESPONSE_CODE, &answer.status);
    answer.status_line = status_line(answer.status);
    char* location = nullptr;
    lib->easy_getinfo(c, CURLINFO_REDIRECT_URL, &location);
    // The location belongs to the handle, so it is copied into url before the handle is freed.
    // After five redirects a sixth is returned as the answer.
    if (hop < kMaxRedirects && location && follows(request, answer.status) && core::same_origin(url, location)) {
      url = location;
      continue;
    }
    return answer;
  }
}

// Backs up while the first dropped byte continues a character: "éé" (4 bytes) cut at 3 steps back
// to 2 and keeps one "é".
std::string cut_utf8(std::string_view text, std::size_t max_bytes) {
  if (text.size() <= max_bytes) return std::string(text);
  std::size_t end = max_bytes;
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  return std::string(text.substr(0, end));
}

}  // namespace gateway::models
