/*
 * Checks how the cloud address is chosen and how a URL is reduced to its origin. The environment
 * value is passed in as an argument, so these tests leave the process environment alone. Different
 * spellings of one origin must come out as the same string, and text without a usable host as
 * nullopt.
 */
#include <gtest/gtest.h>

#include "shell/cloud_url.h"

namespace {

TEST(CloudUrl, EnvironmentFirstThenTheBuildSetting) {
  struct Case {
    const char* env;
    std::string expected;
  };
  // Unset and empty are treated alike: both fall back to TIDARO_CLOUD_URL.
  for (const auto& c : {Case{nullptr, TIDARO_CLOUD_URL}, Case{"", TIDARO_CLOUD_URL},
                        Case{"https://cloud.example", "https://cloud.example"}}) {
    EXPECT_EQ(shell::cloud_base_url(c.env), c.expected);
  }
}

TEST(CloudUrl, OriginIsSchemeHostAndWrittenPort) {
  struct Case {
    const char* url;
    std::optional<std::string> origin;
  };
  // A port equal to the scheme's default is dropped, so :443 disappears under https while :18800
  // stays.
  for (const auto& c : {Case{"http://127.0.0.1:18800", "http://127.0.0.1:18800"},
                        Case{"http://127.0.0.1:18800/api/x?q=1", "http://127.0.0.1:18800"},
                        Case{"HTTPS://Cloud.Example.COM/", "https://cloud.example.com"},
                        Case{"https://cloud.example:443/", "https://cloud.example"},
                        Case{"http://[::1]:8080", "http://[::1]:8080"}, Case{"not a url", std::nullopt},
                        Case{"", std::nullopt}}) {
    EXPECT_EQ(shell::url_origin(c.url), c.origin) << c.url;
  }
}

TEST(CloudUrl, OneOriginPerSpellingAndNoneWithoutAHost) {
  // Port 80 is the default for http but not for https, where it is kept. 2130706433 is 127 × 2^24
  // + 1, the single-number form of 127.0.0.1. 65536 is one above the highest port.
  const std::pair<const char*, std::optional<std::string>> cases[] = {
      {"HTTP://[::FFFF:7F00:1]:80/", "http://[::ffff:7f00:1]"},
      {"http://[fe80::1%25eth0]:8080/", "http://[fe80::1]:8080"},
      {"https://cloud.example:80/", "https://cloud.example:80"},
      {"http://user:pw@Cloud.Example:8080/x", "http://cloud.example:8080"},
      {"http://cl%4Fud.example/", "http://cloud.example"},
      {"http://cloud.example./", "http://cloud.example."},
      {"http://2130706433:18800", "http://127.0.0.1:18800"},
      {"http://", std::nullopt},
      {"http:///api", std::nullopt},
      {"http://cloud.example:65536/", std::nullopt},
      {"http://cloud example/", std::nullopt},
      {"mailto:a@b", std::nullopt},
  };
  for (const auto& [url, origin] : cases) EXPECT_EQ(shell::url_origin(url), origin) << url;
}

}  // namespace
