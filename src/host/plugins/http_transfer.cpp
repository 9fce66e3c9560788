/*
 * Performs a blocking HTTP exchange through the libcurl loaded at run time. Each pass of the loop
 * in perform_http checks the address, sets up a new handle and runs it, while the callbacks fill
 * the response and watch the cancel flag through a shared Exchange. A redirect changes the request
 * and starts another pass; another status ends the loop with the response.
 */
#include "host/plugins/http_transfer.h"

#include <algorithm>
#include <memory>

#include "core/curl_library.h"
#include "core/text.h"

namespace host {
namespace {

// What the callbacks get as their user pointer. It borrows both objects, which outlive the
// transfer.
struct Exchange {
  HttpResponseData* response;
  const std::atomic<bool>* cancelled;
};

// Called once per chunk, so it appends. Returning a count other than the one received would make
// libcurl abort the transfer.
size_t on_body(char* data, size_t size, size_t count, void* user) {
  static_cast<Exchange*>(user)->response->body.append(data, size * count);
  return size * count;
}

size_t on_header(char* data, size_t size, size_t count, void* user) {
  auto* r = static_cast<Exchange*>(user)->response;
  std::string line(data, size * count);
  line = std::string(core::trim(line));
  if (line.rfind("HTTP/", 0) == 0) {  // a new status line: headers of a new response follow
    r->headers.clear();
    // "HTTP/1.1 404 Not Found" has its spaces at 8 and 12, which leaves "Not Found"; "HTTP/2 200"
    // has no second space and gives an empty text.
    const auto first = line.find(' ');
    const auto second = first == std::string::npos ? std::string::npos : line.find(' ', first + 1);
    r->status_text = second == std::string::npos ? "" : line.substr(second + 1);
  } else if (auto colon = line.find(':'); colon != std::string::npos) {
    const std::string_view text = line;
    r->headers.emplace_back(core::trim(text.substr(0, colon)), core::trim(text.substr(colon + 1)));
  }
  return size * count;
}

// A non-zero result makes libcurl stop with CURLE_ABORTED_BY_CALLBACK, which perform_http reports
// as a cancelled request.
int on_progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  return static_cast<Exchange*>(user)->cancelled->load() ? 1 : 0;
}

struct CurlDeleter {
  void operator()(CURL* c) const { core::curl_library()->easy_cleanup(c); }
  void operator()(curl_slist* l) const { core::curl_library()->slist_free_all(l); }
};

}  // namespace

core::Result<HttpResponseData> perform_http(HttpRequestData request,
                                            const std::function<core::Result<void>(const std::string&)>& allowed,
                                            const std::atomic<bool>& cancelled) {
  const auto& loaded = core::curl_library();
  if (!loaded) return std::unexpected(loaded.error());
  const core::CurlLibrary& lib = *loaded;
  for (int hop = 0;; ++hop) {
    if (auto ok = allowed(request.url); !ok) return std::unexpected(std::move(ok.error()));
    std::unique_ptr<CURL, CurlDeleter> curl(lib.easy_init());
    if (!curl) return core::fail("cannot start an HTTP request");
    HttpResponseData response;
    Exchange exchange{&response, &cancelled};
    std::unique_ptr<curl_slist, CurlDeleter> headers;
    for (const auto& [name, value] : request.headers) {
      // libcurl takes "Name:" as an order to drop the header; "Name;" sends it with an empty
      // value.
      const std::string line = value.empty() ? name + ";" : name + ": " + value;
      headers.reset(lib.slist_append(headers.release(), line.c_str()));
    }
    CURL* c = curl.get();
    lib.easy_setopt(c, CURLOPT_URL, request.url.c_str());
    lib.easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
    // libcurl must not follow redirects itself, or the next address would be fetched without
    // passing `allowed`.
    lib.easy_setopt(c, CURLOPT_FOLLOWLOCATION, 0L);
    // Keeps libcurl from using signals for timeouts, which does not suit a process with several
    // threads.
    lib.easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    lib.easy_setopt(c, CURLOPT_TIMEOUT, request.timeout_secs);
    lib.easy_setopt(c, CURLOPT_CONNECTTIMEOUT, request.connect_timeout_secs);
    lib.easy_setopt(c, CURLOPT_ACCEPT_ENCODING, "");
    lib.easy_setopt(c, CURLOPT_HTTPHEADER, headers.get());
    if (request.method == "HEAD") {
      lib.easy_setopt(c, CURLOPT_NOBODY, 1L);
    } else if (request.method != "GET" || !request.body.empty()) {
      lib.easy_setopt(c, CURLOPT_CUSTOMREQUEST, request.method.c_str());
      if (!request.body.empty() || request.method != "GET") {
        // libcurl does not copy this data, so request.body must stay unchanged until easy_perform
        // returns. The explicit size lets the body contain zero bytes.
        lib.easy_setopt(c, CURLOPT_POSTFIELDS, request.body.data());
        lib.easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
      }
    }
    lib.easy_setopt(c, CURLOPT_WRITEFUNCTION, on_body);
    lib.easy_setopt(c, CURLOPT_WRITEDATA, &exchange);
    lib.easy_setopt(c, CURLOPT_HEADERFUNCTION, on_header);
    lib.easy_setopt(c, CURLOPT_HEADERDATA, &exchange);
    lib.easy_setopt(c, CURLOPT_XFERINFOFUNCTION, on_progress);
    lib.easy_setopt(c, CURLOPT_XFERINFODATA, &exchange);
    // Progress callbacks are off by default; without this on_progress would not run and a cancel
    // would go unnoticed.
    lib.easy_setopt(c, CURLOPT_NOPROGRESS, 0L);

    const CURLcode rc = lib.easy_perform(c);
    if (rc == CURLE_ABORTED_BY_CALLBACK) return core::fail("request cancelled");
    if (rc != CURLE_OK) return core::fail(std::string("request failed: ") + lib.easy_strerror(rc));
    lib.easy_getinfo(c, CURLINFO_RESPONSE_CODE, &response.status);
    response.url = request.url;

    char* location = nullptr;
    const bool redirect = response.status >= 300 && response.status < 400 &&
                          lib.easy_getinfo(c, CURLINFO_REDIRECT_URL, &location) == CURLE_OK && location;
    if (!redirect) return response;
    // With max_redirects at 10, hops 0 to 9 may each lead on, and a redirect answered on hop 10
    // fails.
    if (hop >= request.max_redirects) return core::fail("too many redirects");
    // Copied while the handle still lives: `location` points into memory the handle owns.
    request.url = location;
    // A 303 continues as GET without a body, and so does a POST after 301 or 302. Other cases,
    // such as 307 and 308, repeat the method and body.
    if (response.status == 303 || ((response.status == 301 || response.status == 302) && request.method == "POST")) {
      request.method = "GET";
      request.body.clear();
    }
  }
}

}  // namespace host
