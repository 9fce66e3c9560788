// The core HTTP client's options for callers that send a secret in a header (the model commands):
// redirects kept to the origin, the kept body bounded, the proxy bypassed for listed hosts, and
// why no answer came.
#include <gtest/gtest.h>

#include <cstdlib>

#include "core/http_exchange.h"
#include "echo_server.h"

namespace {

using systest::echo;

const auto any_address = [](const std::string&) -> core::Result<void> { return {}; };

core::HttpRequest get(const std::string& url) {
  core::HttpRequest r;
  r.url = url;
  r.timeout = std::chrono::seconds(10);
  return r;
}

TEST(HttpClient, SameOriginRedirectsStopAtAnotherOrigin) {
  auto away = get(echo().cloud + "/away");
  away.headers = {{"Authorization", "Bearer sk-secret"}};
  away.same_origin_redirects = true;
  auto answer = core::perform_http(away, any_address);
  ASSERT_TRUE(answer) << answer.error().text;
  EXPECT_EQ(answer->status, 302);  // the other origin never saw the key
  EXPECT_EQ(answer->url, echo().cloud + "/away");

  auto near = get(echo().cloud + "/redirect");
  near.same_origin_redirects = true;
  answer = core::perform_http(near, any_address);
  ASSERT_TRUE(answer) << answer.error().text;
  EXPECT_EQ(answer->status, 200);
  EXPECT_EQ(answer->url, echo().cloud + "/echo");

  away.same_origin_redirects = false;  // the default follows
  answer = core::perform_http(away, any_address);
  ASSERT_TRUE(answer) << answer.error().text;
  EXPECT_EQ(answer->url, echo().other + "/echo");
}

TEST(HttpClient, TheKeptBodyIsBoundedAndTheRestIsRead) {
  auto whole = core::perform_http(get(echo().cloud + "/echo"), any_address);
  ASSERT_TRUE(whole) << whole.error().text;
  ASSERT_GT(whole->body.size(), 40u);
  auto bounded = get(echo().cloud + "/echo");
  bounded.max_body_bytes = 16;
  auto answer = core::perform_http(bounded, any_address);
  ASSERT_TRUE(answer) << answer.error().text;
  EXPECT_EQ(answer->status, 200);
  EXPECT_EQ(answer->body, whole->body.substr(0, 16));
}

TEST(HttpClient, ListedHostsBypassTheProxyAndAnUnreachableProxyIsSaid) {
  ::unsetenv("no_proxy");
  ::unsetenv("NO_PROXY");
  ::setenv("http_proxy", "http://127.0.0.1:1", 1);  // nothing listens there
  auto direct = get(echo().cloud + "/echo");
  direct.no_proxy = "localhost,127.0.0.1,::1";
  auto answer = core::perform_http(direct, any_address);
  EXPECT_TRUE(answer) << answer.error().text;

  auto proxied = core::perform_http(get(echo().cloud + "/echo"), any_address);
  ::unsetenv("http_proxy");
  ASSERT_FALSE(proxied);
  EXPECT_EQ(proxied.error().kind, core::HttpFailureKind::NoResponse);
  EXPECT_EQ(proxied.error().cause, core::HttpNoAnswer::Unreachable);
  EXPECT_FALSE(proxied.error().detail.empty());
}

}  // namespace
