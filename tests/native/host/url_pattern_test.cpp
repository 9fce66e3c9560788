/*
 * Checks the address matching that the grants and the navigation rules rest on. url_matches
 * compares a pattern with a whole address by its parts, glob_match handles wildcards in plain
 * text, and same_origin compares scheme, host and port. The last test uses is_app_url without a
 * scheme argument, where the application's own scheme applies.
 */
#include <gtest/gtest.h>

#include "host/navigation.h"
#include "host/url_pattern.h"

namespace host {
namespace {

TEST(UrlPattern, Matches) {
  struct Case {
    const char* pattern;
    const char* url;
    bool match;
  };
  const std::vector<Case> cases = {
      {"https://api.example.com/**", "https://api.example.com/", true},
      {"https://api.example.com/**", "https://api.example.com/a/b/c?x=1#f", true},
      {"https://api.example.com/**", "https://API.Example.com/upload", true},
      {"https://api.example.com/**", "HTTPS://api.example.com/upload", true},
      {"https://api.example.com/**", "https://api.example.com:443/x", true},
      {"https://api.example.com/**", "http://api.example.com/x", false},
      {"https://api.example.com/**", "https://api.example.com:8443/x", false},
      {"https://api.example.com/**", "https://api.example.com.evil.net/x", false},
      {"https://api.example.com/**", "https://evil.net/api.example.com/x", false},
      {"https://api.example.com/**", "https://api.example.com@evil.net/x", false},
      {"https://api.example.com/**", "https://other.example.com/x", false},
      {"https://api.example.com/v1/*", "https://api.example.com/v1/users", true},
      {"https://api.example.com/v1/*", "https://api.example.com/v1/users/7", false},
      {"https://*", "https://anything.test/deep/path?q", true},
      {"https://*", "http://anything.test/", false},
      {"http://*", "http://localhost:9/", true},
      {"mailto:*", "mailto:someone@example.com", true},
      {"mailto:*", "MAILTO:someone@example.com", true},
      {"tel:*", "tel:+861234", true},
      {"mailto:*", "https://example.com", false},
      {"https://*", "chrome://extensions", false},
      {"http://*", "chrome://extensions", false},
      {"https://*", "not a url", false},
      {"https://*", "", false},
      {"https://127.0.0.1:18800/**", "https://127.0.0.1:18800/api/x", true},
      {"https://127.0.0.1:18800/**", "https://127.0.0.1/api/x", false},
  };
  for (const auto& c : cases) EXPECT_EQ(url_matches(c.pattern, c.url), c.match) << c.pattern << " vs " << c.url;
}

TEST(UrlPattern, Glob) {
  // Two stars cross slashes and one star does not.
  EXPECT_TRUE(glob_match("/**", "/a/b"));
  EXPECT_TRUE(glob_match("/*", "/a"));
  EXPECT_FALSE(glob_match("/*", "/a/b"));
  EXPECT_TRUE(glob_match("/a?c", "/abc"));
  // The pattern must cover the whole text; matching a prefix is not enough.
  EXPECT_FALSE(glob_match("/abc", "/abcd"));
  EXPECT_TRUE(glob_match("", ""));
}

TEST(UrlPattern, SameOrigin) {
  EXPECT_TRUE(same_origin("http://127.0.0.1:18800", "http://127.0.0.1:18800/api/x?y"));
  // Host case is ignored and 443 is filled in for https, so both sides come out equal.
  EXPECT_TRUE(same_origin("https://Cloud.Example.com", "https://cloud.example.com:443/"));
  EXPECT_FALSE(same_origin("http://127.0.0.1:18800", "http://127.0.0.1:18801/"));
  EXPECT_FALSE(same_origin("http://127.0.0.1:18800", "https://127.0.0.1:18800/"));
  EXPECT_FALSE(same_origin("http://127.0.0.1:18800", "http://localhost:18800/"));
  // A mailto address has no host, so it shares an origin with nothing, not even itself.
  EXPECT_FALSE(same_origin("mailto:a@b", "mailto:a@b"));
}

TEST(UrlPattern, AppOrigin) {
  EXPECT_TRUE(is_app_url("tidaro://localhost/"));
  EXPECT_TRUE(is_app_url("tidaro://localhost/index.html?x#y"));
  EXPECT_TRUE(is_app_url("TIDARO://LOCALHOST/index.html"));
  EXPECT_FALSE(is_app_url("tidaro://localhost:81/"));
  EXPECT_FALSE(is_app_url("tidaro://evil/"));
  EXPECT_FALSE(is_app_url("tidaro://user@localhost/"));
  EXPECT_FALSE(is_app_url("https://localhost/"));
  EXPECT_FALSE(is_app_url("about:blank"));
  EXPECT_FALSE(is_app_url(""));
}

}  // namespace
}  // namespace host
