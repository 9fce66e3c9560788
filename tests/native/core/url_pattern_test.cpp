/*
 * Pins how addresses are taken apart and compared. Splitting normalises an address first: scheme
 * and host case, percent escapes, numeric IPv4 spellings, dot segments and default ports. Pattern
 * matching and origin comparison are then expected to judge that normalised form, so two spellings
 * of one address get the same answer. The tables list both accepted and refused spellings, and a
 * refused address matches no pattern here.
 */
#include <gtest/gtest.h>

#include "core/url_pattern.h"

namespace core {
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
      // Addresses the HTTP client reads as the pattern's host or path are matched as such.
      {"https://127.0.0.1/**", "https://2130706433/x", true},
      {"https://127.0.0.1/**", "https://0x7f.1/x", true},
      {"https://127.0.0.1/**", "https://127.1/x", true},
      {"https://api.example.com/**", "https://api%2Eexample.com/x", true},
      {"https://xn--bcher-kva.example/**", "https://bücher.example/x", true},
      {"https://api.example.com/v1/*", "https://api.example.com/v1/../admin", false},
      {"https://api.example.com/v1/*", "https://api.example.com/v1/%2e%2e/admin", false},
      {"https://api.example.com/admin/**", "https://api.example.com/%61dmin/x", true},
      {"https://api.example.com/**", "https://api.example.com%2Fevil.net/x", false},
      {"https://api.example.com/**", "https://evil.net\\api.example.com/x", false},
      {"http://[::1]:8080/**", "http://[0:0::1]:8080/x", false},
      {"http://[::1]:8080/**", "http://[::1]:8080/x", true},
      {"https://api.example.com/**", "https:///api.example.com/x", false},
  };
  for (const auto& c : cases) EXPECT_EQ(url_matches(c.pattern, c.url), c.match) << c.pattern << " vs " << c.url;
}

TEST(UrlPattern, SplitsAddresses) {
  struct Case {
    const char* url;
    const char* scheme;
    const char* host;
    int port;
    const char* path;
    const char* query;
    bool port_written;
  };
  const Case cases[] = {
      {"HTTPS://API.Example.COM/A?Q=1#F", "https", "api.example.com", 443, "/A", "Q=1", false},
      {"https://api.example.com", "https", "api.example.com", 443, "/", "", false},
      {"https://api.example.com:443", "https", "api.example.com", 443, "/", "", true},
      {"http://api.example.com:/x", "http", "api.example.com", 80, "/x", "", false},
      {"ws://127.0.0.1:0", "ws", "127.0.0.1", 0, "/", "", true},
      {"wss://h", "wss", "h", 443, "/", "", false},
      {"tidaro://localhost/index.html", "tidaro", "localhost", -1, "/index.html", "", false},
      {"http://user:pw@host.example/x", "http", "host.example", 80, "/x", "", false},
      {"http://[::1]:8080/", "http", "[::1]", 8080, "/", "", true},
      {"http://[::FFFF:127.0.0.1]/", "http", "[::ffff:127.0.0.1]", 80, "/", "", false},
      {"http://[fe80::1%25eth0]:1/", "http", "[fe80::1]", 1, "/", "", true},
      {"http://example.com./a", "http", "example.com.", 80, "/a", "", false},
      {"http://127.0.0.1./", "http", "127.0.0.1.", 80, "/", "", false},
      {"http://ex%41mple.com/", "http", "example.com", 80, "/", "", false},
      {"http://2130706433/", "http", "127.0.0.1", 80, "/", "", false},
      {"http://0177.0.0.1/", "http", "127.0.0.1", 80, "/", "", false},
      {"http://1.2.3/", "http", "1.2.0.3", 80, "/", "", false},
      {"http://08.0.0.1/", "http", "08.0.0.1", 80, "/", "", false},
      {"http://4294967296/", "http", "4294967296", 80, "/", "", false},
      {"http://e.com/a/./b/../../c", "http", "e.com", 80, "/c", "", false},
      {"http://e.com/../../x", "http", "e.com", 80, "/x", "", false},
      {"http://e.com/a%20b?q=%41%zz", "http", "e.com", 80, "/a%20b", "q=A%25zz", false},
      {"http://e.com/100%", "http", "e.com", 80, "/100%25", "", false},
      {"http://e.com/a//b;c=d", "http", "e.com", 80, "/a//b;c=d", "", false},
      {"mailto:Someone@Example.com", "mailto", "", -1, "Someone@Example.com", "", false},
      {"blob:tidaro://localhost/1", "blob", "", -1, "tidaro://localhost/1", "", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url);
    auto split = split_url(c.url);
    ASSERT_TRUE(split) << split.error().text;
    const auto& p = *split;
    EXPECT_EQ(p.scheme, c.scheme);
    EXPECT_EQ(p.host, c.host);
    // An empty host in the table stands for an address without an authority, such as mailto:,
    // whose remainder is kept as the path with its case unchanged.
    EXPECT_EQ(p.has_authority, *c.host != '\0');
    EXPECT_EQ(p.port, c.port);
    EXPECT_EQ(p.path, c.path);
    EXPECT_EQ(p.query, c.query);
    EXPECT_EQ(p.port_written, c.port_written);
  }
}

TEST(UrlPattern, RefusesAddressesWithReasons) {
  // Where several things are wrong, the order of checks decides the reason: "not a url" contains
  // spaces but is reported as lacking a scheme, while a space after a valid scheme is malformed
  // input. Ports must be plain digits up to 65535, so a sign or a trailing letter is refused.
  // Escapes in a host are decoded before the check, which is why %2F, a slash, makes a bad host
  // name.
  const std::pair<const char*, const char*> cases[] = {
      {"", "not an absolute URL"},
      {"not a url", "not an absolute URL"},
      {"1http://x/", "bad scheme"},
      {"ht%tp://x/", "bad scheme"},
      {"https://", "no host part in the URL"},
      {"https:///x", "no host part in the URL"},
      {"https://user@/x", "no host part in the URL"},
      {"file:///etc/passwd", "no host part in the URL"},
      {"http://h:99999/", "port number was not a decimal number between 0 and 65535"},
      {"http://h:-1/", "port number was not a decimal number between 0 and 65535"},
      {"http://h:+80/", "port number was not a decimal number between 0 and 65535"},
      {"http://h:8a/", "port number was not a decimal number between 0 and 65535"},
      {"http://::1/", "port number was not a decimal number between 0 and 65535"},
      {"http://[::1/", "bad host name"},
      {"http://a@b@host.example/", "bad host name"},
      {"http://[zzz]/", "bad host name"},
      {"http://[1.2.3.4]/", "bad host name"},
      {"http://ex%2Fmple.com/", "bad host name"},
      {"http://ex%zzmple.com/", "bad host name"},
      {"http://evil.net\\api.example.com/", "bad host name"},
      {"http://e.com;x/", "bad host name"},
      {"http://e$x.com/", "bad host name"},
      {"http://e.com/a b", "malformed input"},
      {"http://exa mple.com/", "malformed input"},
      {"http://e.com/\tx", "malformed input"},
      {"http://e.com/\x7f", "malformed input"},
      {"mailto:a\r\nb", "malformed input"},
  };
  for (const auto& [url, why] : cases) {
    SCOPED_TRACE(url);
    auto split = split_url(url);
    ASSERT_FALSE(split);
    EXPECT_EQ(split.error().text, why);
    // parse_url must refuse whatever split_url refuses.
    EXPECT_FALSE(parse_url(url));
  }
}

// ** crosses slashes, * stays within one segment and ? takes one character. The pattern has to
// cover the whole text, so /abc does not match /abcd.
TEST(UrlPattern, Glob) {
  EXPECT_TRUE(glob_match("/**", "/a/b"));
  EXPECT_TRUE(glob_match("/*", "/a"));
  EXPECT_FALSE(glob_match("/*", "/a/b"));
  EXPECT_TRUE(glob_match("/a?c", "/abc"));
  EXPECT_FALSE(glob_match("/abc", "/abcd"));
  EXPECT_TRUE(glob_match("", ""));
}

// Scheme, host and port must agree after normalising; path, query and user information play no
// part.
TEST(UrlPattern, SameOrigin) {
  EXPECT_TRUE(same_origin("http://127.0.0.1:18800", "http://127.0.0.1:18800/api/x?y"));
  EXPECT_TRUE(same_origin("https://Cloud.Example.com", "https://cloud.example.com:443/"));
  EXPECT_FALSE(same_origin("http://127.0.0.1:18800", "http://127.0.0.1:18801/"));
  EXPECT_FALSE(same_origin("http://127.0.0.1:18800", "https://127.0.0.1:18800/"));
  EXPECT_FALSE(same_origin("http://127.0.0.1:18800", "http://localhost:18800/"));
  // Without an authority there is no origin to share, so such an address does not even match
  // itself.
  EXPECT_FALSE(same_origin("mailto:a@b", "mailto:a@b"));
  EXPECT_TRUE(same_origin("http://[::1]:18800", "HTTP://[::1]:18800/x"));
  EXPECT_TRUE(same_origin("http://127.0.0.1:18800", "http://user:pw@127.0.0.1:18800/x"));
  EXPECT_TRUE(same_origin("http://127.0.0.1:18800", "http://2130706433:18800/x"));
  // The trailing dot is kept as part of the host, which makes this a different host from the one
  // without it.
  EXPECT_FALSE(same_origin("http://127.0.0.1:18800", "http://127.0.0.1.:18800/x"));
}

}  // namespace
}  // namespace core
