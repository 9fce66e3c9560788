/*
 * Performs an HTTP request through libcurl and follows redirects itself, so that the address of
 * each hop passes the caller's check before it is contacted. For each hop perform_http obtains a
 * handle, configure sets it up, and the callbacks collect headers and body through a shared
 * Exchange; one deadline covers the hops together. The outcome is either a response or a failure
 * that separates refusal, cancellation, no answer, a broken body and too many redirects.
 * HttpConnections keeps idle handles behind a mutex, so that later requests can reuse their open
 * connections.
 */
#include "core/http_exchange.h"

#include <algorithm>
#include <cctype>
#include <memory>

#include "core/curl_library.h"
#include "core/text.h"
#include "core/url_pattern.h"

namespace core {
namespace {

// What libcurl's callbacks get as their user pointer. It refers to objects of one hop in
// perform_http and must not be used after that hop; cancelled may be null.
struct Exchange {
  HttpResponse* response;
  const HttpRequest* request;
  const std::atomic<bool>* cancelled;
};

// Keeps at most max_body_bytes but reports the whole chunk as consumed, because libcurl takes a
// smaller count for a write error and aborts. With a bound of 10 and 8 bytes held, a chunk of 5
// adds 2 and returns 5. The excess is dropped without an error.
size_t on_body(char* data, size_t size, size_t count, void* user) {
  const auto* x = static_cast<Exchange*>(user);
  std::string& body = x->response->body;
  const size_t bytes = size * count;
  const std::size_t bound = x->request->max_body_bytes.value_or(std::string::npos);
  if (body.size() < bound) body.append(data, std::min(bytes, bound - body.size()));
  return bytes;
}

size_t on_header(char* data, size_t size, size_t count, void* user) {
  auto* r = static_cast<Exchange*>(user)->response;
  std::string line(data, size * count);
  line = std::string(trim(line));
  if (line.rfind("HTTP/", 0) == 0) {  // a new status line: headers of a new response follow
    // One transfer can deliver several header blocks, for instance an interim 100 before the final
    // answer; clearing leaves the headers of the last one.
    r->headers.clear();
    const auto first = line.find(' ');
    const auto second = first == std::string::npos ? std::string::npos : line.find(' ', first + 1);
    // "HTTP/1.1 404 Not Found" gives "Not Found"; "HTTP/2 200" has no second space and gives an
    // empty reason.
    r->reason = second == std::string::npos ? "" : line.substr(second + 1);
  } else if (auto colon = line.find(':'); colon != std::string::npos) {
    const std::string_view text = line;
    // The split is at the first colon, so colons inside the value survive.
    r->headers.emplace_back(trim(text.substr(0, colon)), trim(text.substr(colon + 1)));
  }
  return size * count;
}

// A non-zero return makes libcurl stop with CURLE_ABORTED_BY_CALLBACK, which perform_http reports
// as Cancelled. This happens both when the flag is set and when the request's progress function
// returns false. That function is not called before body bytes have arrived, and gets -1 as the
// total while the length is unknown.
int on_progress(void* user, curl_off_t dltotal, curl_off_t dlnow, curl_off_t, curl_off_t) {
  const auto* x = static_cast<Exchange*>(user);
  if (x->cancelled && x->cancelled->load()) return 1;
  if (x->request->progress && dlnow > 0 &&
      !x->request->progress(static_cast<std::uint64_t>(dlnow), dltotal > 0 ? static_cast<std::int64_t>(dltotal) : -1))
    return 1;
  return 0;
}

// Dereferences the result without a test, so it may be used only once curl_library() has
// succeeded; perform_http checks that before it creates a handle.
const CurlLibrary& lib() { return *curl_library(); }

struct SlistDeleter {
  void operator()(curl_slist* l) const { lib().slist_free_all(l); }
};

// A handle for one exchange: lent by the connection pool, or owned for this exchange alone.
class Handle {
 public:
  explicit Handle(HttpConnections* pool) : pool_(pool) {
    curl_ = pool ? static_cast<CURL*>(pool->acquire()) : lib().easy_init();
  }
  // Runs at the end of each hop, also on an early return, so a pooled handle is back before the
  // next hop asks for one.
  ~Handle() {
    if (!curl_) return;
    if (pool_)
      pool_->release(curl_);
    else
      lib().easy_cleanup(curl_);
  }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  CURL* get() const { return curl_; }

 private:
  HttpConnections* pool_;
  CURL* curl_ = nullptr;
};

bool has_header(const HeaderList& headers, std::string_view name) {
  return std::any_of(headers.begin(), headers.end(), [&](const auto& h) {
    // Sizes are compared first because std::equal gets no end for name and would read past it. The
    // casts are needed since tolower is undefined for negative char values.
    return h.first.size() == name.size() &&
           std::equal(h.first.begin(), h.first.end(), name.begin(),
                      [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b)); });
  });
}

std::unique_ptr<curl_slist, SlistDeleter> header_lines(const HttpRequest& request) {
  std::unique_ptr<curl_slist, SlistDeleter> lines;
  // Appending returns the list's head, so ownership is released for the call and taken back from
  // its result. libcurl copies the line, which lets callers pass temporaries.
  auto add = [&](const std::string& line) { lines.reset(lib().slist_append(lines.release(), line.c_str())); };
  // libcurl sends a header with no value when it is written "Name;", whereas "Name:" would remove
  // the header.
  for (const auto& [name, value] : request.headers) add(value.empty() ? name + ";" : name + ": " + value);
  // libcurl's own additions to a request with a body would change what is sent: a form content
  // type and an "Expect: 100-continue" pause. A blank "Name:" line removes them.
  if (request.body) {
    if (!has_header(request.headers, "content-type")) add("Content-Type:");
    if (!has_header(request.headers, "expect")) add("Expect:");
  }
  return lines;
}

// Sets up a fresh or reset handle for one hop. libcurl copies the string options but not the
// header list, the error buffer, the body or the exchange, so those must stay alive and in place
// until the transfer ends.
void configure(CURL* c, const HttpRequest& request, const HttpConnections* pool, curl_slist* headers,
               std::chrono::milliseconds time_left, char* errors, Exchange& exchange) {
  const CurlLibrary& l = lib();
  l.easy_setopt(c, CURLOPT_URL, request.url.c_str());
  l.easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
  // Redirects are left to perform_http; if libcurl followed them, the new address would bypass the
  // allowed check.
  l.easy_setopt(c, CURLOPT_FOLLOWLOCATION, 0L);
  // Keeps libcurl from using signals for timeouts, which does not work well with several threads.
  l.easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  l.easy_setopt(c, CURLOPT_TCP_NODELAY, 1L);
  // Zero would mean no time limit to libcurl; the caller has already turned away a remaining time
  // of zero or less.
  l.easy_setopt(c, CURLOPT_TIMEOUT_MS, static_cast<long>(time_left.count()));
  l.easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(request.connect_timeout.count()));
  l.easy_setopt(c, CURLOPT_ERRORBUFFER, errors);
  if (request.decode_content) l.easy_setopt(c, CURLOPT_ACCEPT_ENCODING, "");
  // The "*" pattern matches every host and so switches off proxies, including those named in
  // environment variables.
  if (!request.use_proxy)
    l.easy_setopt(c, CURLOPT_NOPROXY, "*");
  else if (request.no_proxy)
    l.easy_setopt(c, CURLOPT_NOPROXY, request.no_proxy->c_str());
  if (pool) {
    l.easy_setopt(c, CURLOPT_MAXAGE_CONN, pool->settings().max_idle_age_secs);
    if (pool->settings().tcp_keepalive_secs > 0) {
      l.easy_setopt(c, CURLOPT_TCP_KEEPALIVE, 1L);
      l.easy_setopt(c, CURLOPT_TCP_KEEPIDLE, pool->settings().tcp_keepalive_secs);
      l.easy_setopt(c, CURLOPT_TCP_KEEPINTVL, pool->settings().tcp_keepalive_secs);
    }
  }
  l.easy_setopt(c, CURLOPT_HTTPHEADER, headers);
  // NOBODY tells libcurl that no body follows. Setting the method name alone would leave it
  // waiting for one.
  if (request.method == "HEAD") {
    l.easy_setopt(c, CURLOPT_NOBODY, 1L);
  } else if (request.method != "GET" || request.body) {
    // A GET with a body needs its name spelled out, since setting POSTFIELDS turns the request
    // into a POST.
    l.easy_setopt(c, CURLOPT_CUSTOMREQUEST, request.method.c_str());
  }
  if (request.body) {
    l.easy_setopt(c, CURLOPT_POSTFIELDS, request.body->data());
    // The explicit size lets the body contain zero bytes, which would otherwise end it.
    l.easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body->size()));
  }
  l.easy_setopt(c, CURLOPT_WRITEFUNCTION, on_body);
  l.easy_setopt(c, CURLOPT_WRITEDATA, &exchange);
  l.easy_setopt(c, CURLOPT_HEADERFUNCTION, on_header);
  l.easy_setopt(c, CURLOPT_HEADERDATA, &exchange);
  l.easy_setopt(c, CURLOPT_XFERINFOFUNCTION, on_progress);
  l.easy_setopt(c, CURLOPT_XFERINFODATA, &exchange);
  // Progress reports are off by default; without this on_progress would not run and cancellation
  // would go unnoticed.
  l.easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
}

std::unexpected<HttpFailure> failure(HttpFailureKind kind, std::string text,
                                     HttpNoAnswer cause = HttpNoAnswer::Other) {
  return std::unexpected(HttpFailure{kind, std::move(text), {}, cause});
}

HttpNoAnswer no_answer_cause(CURLcode rc) {
  switch (rc) {
    case CURLE_OPERATION_TIMEDOUT: return HttpNoAnswer::TimedOut;
    case CURLE_COULDNT_CONNECT:
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY: return HttpNoAnswer::Unreachable;
    default: return HttpNoAnswer::Other;
  }
}

std::optional<std::uint64_t> announced_length(CURL* c) {
  curl_off_t length = -1;
  // libcurl reports -1 for an unknown length. That becomes no value, distinct from an announced
  // length of 0.
  if (lib().easy_getinfo(c, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) != CURLE_OK || length < 0) return std::nullopt;
  return static_cast<std::uint64_t>(length);
}

}  // namespace

HttpConnections::~HttpConnections() {
  // Testing for an empty pool first avoids loading libcurl merely to destroy a pool that holds no
  // handles.
  if (idle_.empty() || !curl_library()) return;
  for (void* h : idle_) lib().easy_cleanup(static_cast<CURL*>(h));
}

// Lends the most recently returned handle, or makes a new one outside the lock. May return null,
// and needs libcurl to be loaded already.
void* HttpConnections::acquire() {
  {
    std::lock_guard lock(mutex_);
    if (!idle_.empty()) {
      void* h = idle_.back();
      idle_.pop_back();
      return h;
    }
  }
  return lib().easy_init();
}

void HttpConnections::release(void* handle) {
  // No lock is needed yet, as the handle still belongs to the caller alone.
  lib().easy_reset(static_cast<CURL*>(handle));  // settings go, open connections stay
  {
    std::lock_guard lock(mutex_);
    if (idle_.size() < settings_.max_idle) {
      idle_.push_back(handle);
      return;
    }
  }
  // The pool is full, so this handle is closed along with its connections.
  lib().easy_cleanup(static_cast<CURL*>(handle));
}

// Takes the request by value because redirects rewrite its address, method and body.
std::expected<HttpResponse, HttpFailure> perform_http(HttpRequest request, const HttpAllowed& allowed,
                                                      const std::atomic<bool>* cancelled,
                                                      HttpConnections* connections) {
  using Clock = std::chrono::steady_clock;
  const auto& loaded = curl_library();
  if (!loaded) return failure(HttpFailureKind::NoResponse, loaded.error().text, HttpNoAnswer::NoClient);
  const CurlLibrary& l = *loaded;
  const auto deadline = Clock::now() + request.timeout;
  for (int hop = 0;; ++hop) {
    if (auto ok = allowed(request.url); !ok) return failure(HttpFailureKind::Refused, ok.error().text);
    // The conversion drops fractions, so less than one millisecond left counts as timed out.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0) return failure(HttpFailureKind::NoResponse, "timed out", HttpNoAnswer::TimedOut);
    Handle handle(connections);
    if (!handle.get())
      return failure(HttpFailureKind::NoResponse, "cannot start an HTTP request", HttpNoAnswer::NoClient);
    HttpResponse response;
    Exchange exchange{&response, &request, cancelled};
    const auto headers = header_lines(request);
    CURL* c = handle.get();
    char errors[CURL_ERROR_SIZE] = {0};
    configure(c, request, connections, headers.get(), left, errors, exchange);

    const CURLcode rc = l.easy_perform(c);
    // Read before rc is examined, because a status of 0 is what separates no answer from a body
    // that broke off.
    l.easy_getinfo(c, CURLINFO_RESPONSE_CODE, &response.status);
    l.easy_setopt(c, CURLOPT_ERRORBUFFER, nullptr);  // a pooled handle outlives this buffer
    response.url = request.url;
    response.announced_length = announced_length(c);
    if (rc == CURLE_ABORTED_BY_CALLBACK) return failure(HttpFailureKind::Cancelled, "request cancelled");
    if (rc != CURLE_OK) {
      if (response.status == 0) {
        HttpFailure none{HttpFailureKind::NoResponse, l.easy_strerror(rc), errors, no_answer_cause(rc)};
        return std::unexpected(std::move(none));
      }
      // An answer had begun. If 1000 bytes were announced and the connection closed after 400,
      // received is 400, announced is 1000 and short_body is true.
      HttpFailure body_failure{HttpFailureKind::Body, l.easy_strerror(rc), errors};
      body_failure.received = response.body.size();
      body_failure.announced = response.announced_length;
      body_failure.short_body = rc == CURLE_PARTIAL_FILE;
      return std::unexpected(std::move(body_failure));
    }

    char* location = nullptr;
    const bool redirect = response.status >= 300 && response.status < 400 &&
                          l.easy_getinfo(c, CURLINFO_REDIRECT_URL, &location) == CURLE_OK && location;
    // A redirect to another origin is handed back as an ordinary response when
    // same_origin_redirects is set, as is a 3xx without a target, such as 304.
    if (!redirect || (request.same_origin_redirects && !same_origin(request.url, location))) return response;
    // Hops count from 0, so max_redirects of 5 allows six requests; a further redirect from the
    // sixth fails.
    if (hop >= request.max_redirects) return failure(HttpFailureKind::TooManyRedirects, "too many redirects");
    // The text belongs to the handle, so it is copied here before the end of the iteration gives
    // the handle back.
    request.url = location;
    // 307 and 308 keep method and body, as do 301 and 302 for methods other than POST.
    if (response.status == 303 || ((response.status == 301 || response.status == 302) && request.method == "POST")) {
      request.method = "GET";
      request.body.reset();
    }
  }
}

// 404 gives "404 Not Found"; a status that has no phrase in the table, such as 299, gives just
// "299".
std::string status_text(long status) {
  const std::string_view reason = reason_phrase(status);
  return reason.empty() ? std::to_string(status) : std::to_string(status) + " " + std::string(reason);
}

// The views refer to string literals, so they stay valid for the whole run.
std::string_view reason_phrase(long status) {
  switch (status) {
    case 100: return "Continue";
    case 101: return "Switching Protocols";
    case 102: return "Processing";
    case 103: return "Early Hints";
    case 200: return "OK";
    case 201: return "Created";
    case 202: return "Accepted";
    case 203: return "Non Authoritative Information";
    case 204: return "No Content";
    case 205: return "Reset Content";
    case 206: return "Partial Content";
    case 207: return "Multi-Status";
    case 208: return "Already Reported";
    case 226: return "IM Used";
    case 300: return "Multiple Choices";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 303: return "See Other";
    case 304: return "Not Modified";
    case 305: return "Use Proxy";
    case 307: return "Temporary Redirect";
    case 308: return "Permanent Redirect";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 402: return "Payment Required";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 406: return "Not Acceptable";
    case 407: return "Proxy Authentication Required";
    case 408: return "Request Timeout";
    case 409: return "Conflict";
    case 410: return "Gone";
    case 411: return "Length Required";
    case 412: return "Precondition Failed";
    case 413: return "Payload Too Large";
    case 414: return "URI Too Long";
    case 415: return "Unsupported Media Type";
    case 416: return "Range Not Satisfiable";
    case 417: return "Expectation Failed";
    case 418: return "I'm a teapot";
    case 421: return "Misdirected Request";
    case 422: return "Unprocessable Entity";
    case 423: return "Locked";
    case 424: return "Failed Dependency";
    case 426: return "Upgrade Required";
    case 428: return "Precondition Required";
    case 429: return "Too Many Requests";
    case 431: return "Request Header Fields Too Large";
    case 451: return "Unavailable For Legal Reasons";
    case 500: return "Internal Server Error";
    case 501: return "Not Implemented";
    case 502: return "Bad Gateway";
    case 503: return "Service Unavailable";
    case 504: return "Gateway Timeout";
    case 505: return "HTTP Version Not Supported";
    case 506: return "Variant Also Negotiates";
    case 507: return "Insufficient Storage";
    case 508: return "Loop Detected";
    case 510: return "Not Extended";
    case 511: return "Network Authentication Required";
    default: return "";
  }
}

}  // namespace core
