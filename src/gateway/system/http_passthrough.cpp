/*
 * Carries one page request through three stages: JSON is read into a PassthroughRequest, that
 * becomes an HTTP exchange, and the answer becomes JSON again. The command body starts the fetch
 * coroutine, which reads the arguments itself and hands the blocking passthrough call to
 * core::blocking. Failures travel as result values up to fetch, which turns them into CommandError
 * exceptions. The HTTP client is the one piece of state the calls share.
 */
#include "gateway/system/http_passthrough.h"

#include <algorithm>
#include <cctype>
#include <map>

#include "core/runtime.h"
#include "core/url_pattern.h"
#include "gateway/log.h"

namespace gateway {
namespace {

constexpr const char* kUserAgent = "tidaro/0.1.0";
constexpr long kTimeoutSecs = 30;

// Built by the first request and kept until the process ends; passthrough lends it to perform_http
// by address.
core::HttpConnections& shared_client() {
  static core::HttpConnections client(core::HttpConnections::Settings{10, 90, 60});
  return client;
}

// How a JSON value is named in a type error.
std::string json_kind(const core::Json& v) {
  switch (v.type()) {
    case core::Json::value_t::null: return "null";
    case core::Json::value_t::boolean: return "boolean `" + v.dump() + "`";
    case core::Json::value_t::string: return "string " + v.dump();
    case core::Json::value_t::number_float: return "floating point `" + v.dump() + "`";
    case core::Json::value_t::number_integer:
    case core::Json::value_t::number_unsigned: return "integer `" + v.dump() + "`";
    case core::Json::value_t::array: return "sequence";
    case core::Json::value_t::object: return "map";
    default: return "value";
  }
}

// The value is shown as JSON text, so a string keeps its quotes: "abc" in place of a byte gives:
// invalid type: string "abc", expected u8.
std::unexpected<core::Error> invalid_type(const core::Json& v, const std::string& expected) {
  return core::fail("invalid type: " + json_kind(v) + ", expected " + expected);
}

core::Result<std::string> read_string(const core::Json& v) {
  if (!v.is_string()) return invalid_type(v, "a string");
  return v.get<std::string>();
}

// Pairs stay a list rather than a map, so repeated names and their order survive. The first bad
// pair ends the reading: ["a"] gives "invalid length 1, expected a tuple of size 2".
core::Result<core::HeaderList> read_headers(const core::Json& v) {
  if (!v.is_array()) return invalid_type(v, "a sequence");
  core::HeaderList out;
  for (const auto& pair : v) {
    if (!pair.is_array()) return invalid_type(pair, "a tuple of size 2");
    if (pair.size() != 2) return core::fail("invalid length " + std::to_string(pair.size()) + ", expected a tuple of size 2");
    auto name = read_string(pair[0]);
    if (!name) return std::unexpected(name.error());
    auto value = read_string(pair[1]);
    if (!value) return std::unexpected(value.error());
    out.emplace_back(std::move(*name), std::move(*value));
  }
  return out;
}

// Keeps "no body" apart from "empty body": null gives an empty optional, [] gives an optional
// holding an empty string, and [72, 105] gives "Hi". passthrough relies on the difference when it
// decides on a content-length header.
core::Result<std::optional<std::string>> read_body(const core::Json& v) {
  if (v.is_null()) return std::optional<std::string>();
  if (!v.is_array()) return invalid_type(v, "a sequence");
  std::string bytes;
  bytes.reserve(v.size());
  for (const auto& b : v) {
    // A float is refused even when it is whole, such as 1.0.
    if (!b.is_number_integer()) return invalid_type(b, "u8");
    // An unsigned number too large for int64 becomes negative in this conversion, so the range
    // test below refuses it as well.
    const auto n = b.get<std::int64_t>();
    if (n < 0 || n > 255) return core::fail("invalid value: integer `" + b.dump() + "`, expected u8");
    bytes.push_back(static_cast<char>(n));
  }
  return std::optional<std::string>(std::move(bytes));
}

// An HTTP method token (RFC 9110): visible characters other than separators.
bool is_method_token(const std::string& m) {
  static constexpr std::string_view kExtra = "!#$%&'*+-.^_`|~";
  // The parameter is unsigned char because std::isalnum is undefined for negative values, which a
  // plain char above 127 may have.
  return !m.empty() && std::all_of(m.begin(), m.end(), [](unsigned char c) {
    return std::isalnum(c) || kExtra.find(static_cast<char>(c)) != std::string_view::npos;
  });
}

// HTTP gives header names the same token grammar as methods, so one test serves both.
bool header_name_ok(const std::string& name) { return is_method_token(name); }

// Refuses control characters except tab, so a value cannot contain a CR or LF and start a header
// line of its own. Bytes from 0x80 up pass.
bool header_value_ok(const std::string& value) {
  return std::none_of(value.begin(), value.end(), [](unsigned char c) { return (c < 0x20 && c != '\t') || c == 0x7f; });
}

std::string lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

// The name must be given in lower case, since only the names in the list are lowered before
// comparing.
bool has_header(const core::HeaderList& headers, const std::string& name) {
  return std::any_of(headers.begin(), headers.end(), [&](const auto& h) { return lower(h.first) == name; });
}

// Stricter than header_value_ok: bytes from 0x80 up fail here. It is applied to the answer's
// values, not the request's.
bool visible_ascii(const std::string& value) {
  return std::all_of(value.begin(), value.end(), [](unsigned char c) { return (c >= 32 && c <= 126) || c == '\t'; });
}

}  // namespace

// Both accepted shapes are first reduced to four pointers into `req`, so the reading and checking
// below is written once. For an object, missing fields are reported before any type is looked at,
// and unknown keys are ignored.
core::Result<PassthroughRequest> read_passthrough_request(const core::Json& req) {
  PassthroughRequest out;
  const core::Json *method = nullptr, *url = nullptr, *headers = nullptr, *body = nullptr;
  if (req.is_object()) {
    // A null pointer means the key is absent, which differs from a key holding JSON null: null for
    // the headers is a type error, null for the body means none.
    const auto field = [&](const char* key) -> const core::Json* {
      const auto it = req.find(key);
      return it == req.end() ? nullptr : &*it;
    };
    method = field("method");
    url = field("url");
    headers = field("headers");
    body = field("body");
    for (const auto& [key, value] : {std::pair{"method", method}, std::pair{"url", url}, std::pair{"headers", headers}})
      if (!value) return core::fail(std::string("missing field `") + key + "`");
  } else if (req.is_array()) {
    if (req.size() < 3)
      return core::fail("invalid length " + std::to_string(req.size()) + ", expected struct TidaroHttpRequest with 4 elements");
    if (req.size() > 4) return core::fail("invalid length " + std::to_string(req.size()) + ", expected fewer elements in array");
    method = &req[0];
    url = &req[1];
    headers = &req[2];
    // With three elements the pointer stays null and the request has no body.
    if (req.size() == 4) body = &req[3];
  } else {
    return invalid_type(req, "struct TidaroHttpRequest");
  }
  auto m = read_string(*method);
  if (!m) return std::unexpected(m.error());
  auto u = read_string(*url);
  if (!u) return std::unexpected(u.error());
  auto h = read_headers(*headers);
  if (!h) return std::unexpected(h.error());
  out.method = std::move(*m);
  out.url = std::move(*u);
  out.headers = std::move(*h);
  if (body) {
    auto b = read_body(*body);
    if (!b) return std::unexpected(b.error());
    out.body = std::move(*b);
  }
  return out;
}

core::Json passthrough_response(const core::HttpResponse& response) {
  // One pair per value, names in the order of their first appearance.
  std::vector<std::string> order;
  // Grouping by lower-case name brings scattered repeats together: Set-Cookie: a, Date: d,
  // set-cookie: b comes out as set-cookie a, set-cookie b, date d. The map sorts its keys, so the
  // order of appearance is kept separately.
  std::map<std::string, std::vector<std::string>> values;
  for (const auto& [name, value] : response.headers) {
    const std::string key = lower(name);
    // This test must come before the next line, because operator[] creates the entry.
    if (!values.count(key)) order.push_back(key);
    values[key].push_back(visible_ascii(value) ? value : std::string());
  }
  // Created as an array so that an answer without headers gives [] rather than null; the same
  // holds for the body below.
  core::Json headers = core::Json::array();
  for (const auto& name : order)
    for (const auto& value : values[name]) headers.push_back({name, value});
  core::Json body = core::Json::array();
  // Going through unsigned char gives byte values 0 to 255; a signed char would turn 0xFF into -1.
  for (unsigned char c : response.body) body.push_back(c);
  return {{"status", response.status},
          {"status_text", std::string(core::reason_phrase(response.status))},
          {"headers", std::move(headers)},
          {"url", response.url},
          {"body", std::move(body)}};
}

// Checks the method and headers before any network work, then fills in defaults and performs the
// exchange. A status such as 404 is not a failure here: it goes back to the page in an ordinary
// response record.
core::Result<core::Json> passthrough(PassthroughRequest request, const std::string& cloud_origin) {
  if (!is_method_token(request.method)) return core::fail("Invalid method: invalid HTTP method");
  for (const auto& [name, value] : request.headers)
    if (!header_name_ok(name) || !header_value_ok(value))
      return core::fail("Request failed: invalid header name or value: " + name);

  core::HttpRequest http;
  // Method and address are copied, not moved, because the log line after the exchange still needs
  // them.
  http.method = request.method;
  http.url = request.url;
  http.headers = std::move(request.headers);
  // The page's own values win; the defaults fill in only what it left out.
  if (!has_header(http.headers, "user-agent")) http.headers.emplace_back("user-agent", kUserAgent);
  if (!has_header(http.headers, "accept")) http.headers.emplace_back("accept", "*/*");
  // States a zero length for a POST or PUT without a body. The match is on upper case, and a body
  // given as [] counts as present, so nothing is added for it.
  if (!request.body && (request.method == "POST" || request.method == "PUT"))
    http.headers.emplace_back("content-length", "0");
  http.body = std::move(request.body);
  http.timeout = std::chrono::seconds(kTimeoutSecs);
  http.connect_timeout = std::chrono::seconds(kTimeoutSecs);
  http.decode_content = false;  // compressed bodies are passed on as they came

  // The origin limit enters the exchange through this predicate alone; nothing else in this
  // function compares the address with cloud_origin.
  const auto allowed = [&](const std::string& url) { return core::http_url_on_origin(cloud_origin, url); };
  auto response = core::perform_http(std::move(http), allowed, nullptr, &shared_client());
  if (!response) {
    const auto& f = response.error();
    if (f.kind == core::HttpFailureKind::Body) return core::fail("Failed to read response body: " + f.text);
    return core::fail("Request failed: " + f.text);
  }
  // The address without its query, which may carry a token.
  log()->info("tidaro_fetch completed method={} url={} status={} body_len={}", request.method,
              request.url.substr(0, request.url.find('?')), response->status, response->body.size());
  return passthrough_response(*response);
}

namespace {

// Both parameters are taken by value so that they live in the coroutine frame across the
// suspension; this is what keeps the reference to cloud_origin captured below valid.
core::Task<core::Json> fetch(core::Invocation call, std::string cloud_origin) {
  auto request = read_passthrough_request(call.args.value("req"));
  if (!request) throw core::CommandError("invalid args `req` for command `tidaro_fetch`: " + request.error().text);
  // The lambda is mutable because it moves the request out when it runs, so it can do its work
  // only once.
  auto work = [&cloud_origin, r = std::move(*request)]() mutable { return passthrough(std::move(r), cloud_origin); };
  auto result = co_await core::blocking(std::move(work));
  if (!result) throw core::CommandError(result.error().text);
  co_return std::move(*result);
}

}  // namespace

core::AsyncBody tidaro_fetch_command(std::string cloud_origin) {
  // Each call gets its own copy of the origin, so the body can be invoked repeatedly and a running
  // fetch does not depend on this closure's lifetime.
  return [cloud_origin = std::move(cloud_origin)](core::Invocation call) { return fetch(std::move(call), cloud_origin); };
}

}  // namespace gateway
