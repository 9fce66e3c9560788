// tidaro_fetch: the shapes `req` may take, the request as it reaches the server (default
// headers, an announced empty body), the response record, and the cloud-origin scope.
#include <gtest/gtest.h>

#include "echo_server.h"
#include "local_cloud.h"
#include "system_test.h"

#include "gateway/system/http_passthrough.h"

namespace {

using systest::echo;

// Header pairs as a JSON list of [name, value] lists (braces alone would make an object).
core::Json pairs(std::initializer_list<std::pair<const char*, const char*>> list) {
  // Made as an array before the loop, so an empty list gives `[]` and not null, which the command
  // would read as another type.
  core::Json out = core::Json::array();
  for (const auto& [n, v] : list) out.push_back(core::Json::array({n, v}));
  return out;
}

// Takes any JSON as `req`, well formed or not, and hands back the Outcome, so a refusal can be
// read as easily as an answer. The command is built with the first echo origin as its cloud
// origin, so every case here is judged against that one.
core::Outcome fetch(const core::Json& req) {
  return systest::run_async(gateway::tidaro_fetch_command(echo().cloud),
                            core::Invocation{"tidaro_fetch", core::Args(core::Json{{"req", req}})});
}

// The server's view of the request: {method, headers [[name, value]], body}.
core::Json seen(const core::Outcome& r) {
  // EXPECT_TRUE records a failure but does not leave the function, so the null return below is
  // what keeps a failed Outcome from being read. Callers that then look up a field in the null get
  // a JSON exception, which gtest reports as a failure of the test.
  EXPECT_TRUE(r) << (r ? "" : r.error().text);
  if (!r) return nullptr;
  std::string text;
  // The command answers the body as a list of numbers, one per byte; joining them gives back the
  // JSON text the echo server wrote. For instance [123, 125] becomes "{}".
  for (const auto& b : r->at("body")) text.push_back(static_cast<char>(b.get<int>()));
  return core::Json::parse(text);
}

std::string header_of(const core::Json& request, const std::string& lower_name) {
  // Over an array, items() yields the index and the element, so `value` is the whole [name, value]
  // pair and value[1] the header's text.
  for (const auto& [name, value] : request.at("headers").items()) {
    std::string n = value[0];
    std::transform(n.begin(), n.end(), n.begin(), ::tolower);
    if (n == lower_name) return value[1];
  }
  return "<none>";
}

// `req` may be an object or a positional list in the order method, url, headers, body. Leaving out
// the body is accepted in both forms, so a list of three passes although the refusal for a list of
// two speaks of four elements.
TEST(TidaroFetch, RequestShapes) {
  const std::string url = echo().cloud + "/echo";
  struct Case {
    core::Json req;
    std::string error;  // empty: accepted
  };
  // Body bytes must lie in 0..255, hence 256 and -1 as the nearest values outside. An object with
  // only `headers` lacks two fields, and the refusal names `method`, the first of them.
  const Case cases[] = {
      {{{"method", "GET"}, {"url", url}, {"headers", core::Json::array()}}, ""},
      {core::Json::array({"GET", url, core::Json::array()}), ""},
      {core::Json::array({"POST", url, core::Json::array(), core::Json::array({104, 105})}), ""},
      {{{"method", "GET"}, {"url", url}}, "missing field `headers`"},
      {{{"headers", core::Json::array()}}, "missing field `method`"},
      {core::Json::array({"GET", url}), "invalid length 2, expected struct TidaroHttpRequest with 4 elements"},
      {core::Json::array({"GET", url, core::Json::array(), nullptr, 1}), "invalid length 5, expected fewer elements in array"},
      {"GET " + url, "invalid type: string \"GET " + url + "\", expected struct TidaroHttpRequest"},
      {{{"method", 1}, {"url", url}, {"headers", core::Json::array()}}, "invalid type: integer `1`, expected a string"},
      {{{"method", "GET"}, {"url", url}, {"headers", core::Json::array({core::Json::array({"a"})})}},
       "invalid length 1, expected a tuple of size 2"},
      {{{"method", "GET"}, {"url", url}, {"headers", {{"a", "b"}}}}, "invalid type: map, expected a sequence"},
      {{{"method", "GET"}, {"url", url}, {"headers", core::Json::array()}, {"body", {1, 256}}},
       "invalid value: integer `256`, expected u8"},
      {{{"method", "GET"}, {"url", url}, {"headers", core::Json::array()}, {"body", {-1}}},
       "invalid value: integer `-1`, expected u8"},
      {{{"method", "GET"}, {"url", url}, {"headers", core::Json::array()}, {"body", "aGk="}},
       "invalid type: string \"aGk=\", expected a sequence"},
  };
  for (const auto& c : cases) {
    const auto r = fetch(c.req);
    if (c.error.empty()) {
      // The streamed text is evaluated only when the expectation fails, so error() is not called
      // on an accepted request.
      EXPECT_TRUE(r) << c.req.dump() << ": " << r.error().text;
    } else {
      // This has to be an ASSERT: the next line reads error(), which exists only for a refused
      // request.
      ASSERT_FALSE(r) << c.req.dump();
      EXPECT_EQ(r.error().text, "invalid args `req` for command `tidaro_fetch`: " + c.error);
    }
  }
}

// The echo server reports the request as it arrived, so these checks cover what was really sent,
// including what the client added or left out by itself.
TEST(TidaroFetch, DefaultHeadersAndTheEmptyBodyOfPostAndPut) {
  const std::string url = echo().cloud + "/echo";
  const auto plain = seen(fetch({{"method", "GET"}, {"url", url}, {"headers", core::Json::array()}}));
  EXPECT_EQ(header_of(plain, "user-agent"), "tidaro/0.1.0");
  EXPECT_EQ(header_of(plain, "accept"), "*/*");
  // No encoding is offered to the server on the caller's behalf; a compressed body would come back
  // to the caller still compressed.
  EXPECT_EQ(header_of(plain, "accept-encoding"), "<none>");

  const auto own = seen(fetch({{"method", "GET"}, {"url", url}, {"headers", pairs({{"User-Agent", "mine/1"}, {"X-A", "1"}, {"X-A", "2"}})}}));
  // header_of stops at the first match, so this also shows that no default User-Agent was sent
  // ahead of the caller's own.
  EXPECT_EQ(header_of(own, "user-agent"), "mine/1");
  int xa = 0;
  // The comparison is exact, unlike in header_of, so the count reaches 2 only if the spelling
  // "X-A" is kept as well.
  for (const auto& h : own.at("headers")) xa += h[0] == "X-A";
  EXPECT_EQ(xa, 2) << "repeated names are sent repeatedly";

  // A null body counts as no body, yet POST still announces a length of 0.
  const auto post = seen(fetch({{"method", "POST"}, {"url", url}, {"headers", core::Json::array()}, {"body", nullptr}}));
  EXPECT_EQ(post.at("method"), "POST");
  EXPECT_EQ(header_of(post, "content-length"), "0");
  // HTTP methods are case-sensitive, so "post" is not POST and the rule about announcing an empty
  // body does not apply to it. The raw text is needed here because the check is on the request
  // line itself.
  const std::string raw = seen(fetch({{"method", "post"}, {"url", url}, {"headers", core::Json::array()}})).at("raw");
  EXPECT_EQ(raw.rfind("post /echo HTTP/1.1\r\n", 0), 0u) << "an extension method, sent as given: " << raw;
  // Leaving off the first letter finds both "Content-" and "content-" with one search.
  EXPECT_EQ(raw.find("ontent-"), std::string::npos) << "no length announced for it: " << raw;

  const auto body = seen(fetch({{"method", "PUT"}, {"url", url}, {"headers", pairs({{"content-type", "application/json"}})},
                                {"body", {123, 125}}}));
  // 123 and 125 are the bytes of "{}", so the body arrived unchanged.
  EXPECT_EQ(body.at("body"), core::Json({123, 125}));
  EXPECT_EQ(header_of(body, "content-type"), "application/json");
}

// The record describes the final response: after a redirect its status and url are those of the
// page reached, not of the one asked for.
TEST(TidaroFetch, ResponseRecord) {
  const auto redirected = fetch({{"method", "GET"}, {"url", echo().cloud + "/redirect"}, {"headers", core::Json::array()}});
  ASSERT_TRUE(redirected) << redirected.error().text;
  EXPECT_EQ(redirected->at("status"), 200);
  EXPECT_EQ(redirected->at("status_text"), "OK");
  EXPECT_EQ(redirected->at("url"), echo().cloud + "/echo");

  const auto missing = fetch({{"method", "GET"}, {"url", echo().cloud + "/status/404"}, {"headers", core::Json::array()}});
  // An HTTP error status is still an answer, so the Outcome succeeds and the caller reads the
  // status from the record.
  ASSERT_TRUE(missing);
  EXPECT_EQ(missing->at("status"), 404);
  EXPECT_EQ(missing->at("status_text"), "Not Found") << "the standard phrase, not the server's";
  // 599 has no standard phrase, so the text is empty and nothing is taken from the server's status
  // line.
  const auto odd = fetch({{"method", "GET"}, {"url", echo().cloud + "/status/599"}, {"headers", core::Json::array()}});
  ASSERT_TRUE(odd);
  EXPECT_EQ(odd->at("status_text"), "");

  const auto cookies = fetch({{"method", "GET"}, {"url", echo().cloud + "/cookies"}, {"headers", core::Json::array()}});
  ASSERT_TRUE(cookies);
  // Repeated headers must stay separate entries in the order received. Cookies cannot be joined
  // with commas, since a cookie's attributes may contain commas themselves.
  std::vector<core::Json> set_cookie;
  for (const auto& h : cookies->at("headers")) {
    if (h[0] == "set-cookie") set_cookie.push_back(h[1]);
    if (h[0] == "x-name") {
      EXPECT_EQ(h[1], "") << "a value that is not visible ASCII";
    }
    // A tab inside a value is allowed, so this one is passed on whole where x-name comes out
    // empty.
    if (h[0] == "x-plain") {
      EXPECT_EQ(h[1], "ok\tfine");
    }
  }
  EXPECT_EQ(set_cookie, (std::vector<core::Json>{"a=1; Path=/", "b=2; Path=/"}));

  const auto gz = fetch({{"method", "GET"}, {"url", echo().cloud + "/gzip"}, {"headers", core::Json::array()}});
  ASSERT_TRUE(gz);
  // gzip data begins with the bytes 0x1f 0x8b; seeing them here means the body was not unpacked on
  // the way.
  EXPECT_EQ(gz->at("body")[0], 0x1f);
  EXPECT_EQ(gz->at("body")[1], 0x8b) << "passed on compressed";
}

// The origin is checked for the url given and again for a redirect's target. Without the second
// check a page on the cloud origin could lead the request to any other address.
TEST(TidaroFetch, OnlyTheCloudOriginAndRedirectsAreCheckedAgain) {
  const auto other = fetch({{"method", "GET"}, {"url", echo().other + "/echo"}, {"headers", core::Json::array()}});
  ASSERT_FALSE(other);
  EXPECT_EQ(other.error().text, "Request failed: url not allowed (not the service origin): " + echo().other + "/echo");

  // The url given is on the allowed origin and only its redirect leaves it. The error names the
  // redirect's target, which shows that the target was what got refused.
  const auto away = fetch({{"method", "GET"}, {"url", echo().cloud + "/away"}, {"headers", core::Json::array()}});
  ASSERT_FALSE(away);
  // rfind(text, 0) == 0 tests whether the string starts with `text`; the path after the origin is
  // left open.
  EXPECT_EQ(away.error().text.rfind("Request failed: url not allowed (not the service origin): " + echo().other, 0), 0u);

  // Two schemes other than HTTP and one text that is no url at all. Only the common prefix is
  // compared, as the reason after it may differ.
  for (const char* url : {"file:///etc/passwd", "not a url", "ftp://127.0.0.1/x"}) {
    const auto r = fetch({{"method", "GET"}, {"url", url}, {"headers", core::Json::array()}});
    ASSERT_FALSE(r) << url;
    EXPECT_EQ(r.error().text.rfind("Request failed: ", 0), 0u) << r.error().text;
  }
}

// A line break in a method or header value would end the line early, and what follows would be
// read as part of the request's structure. Such texts are refused with an error, and a bad method
// has its own prefix.
TEST(TidaroFetch, MethodAndHeaderTextsAreChecked) {
  const std::string url = echo().cloud + "/echo";
  auto r = fetch({{"method", "GET /x HTTP/1.1\r\n"}, {"url", url}, {"headers", core::Json::array()}});
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().text.rfind("Invalid method: ", 0), 0u);
  // If sent as given, this value would become two header lines, `X-A: 1` and `X-Injected: 1`.
  r = fetch({{"method", "GET"}, {"url", url}, {"headers", pairs({{"X-A", "1\r\nX-Injected: 1"}})}});
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().text.rfind("Request failed: ", 0), 0u);
}

}  // namespace
