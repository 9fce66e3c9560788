// Version comparison and the reading of the release manifest.
#include <gtest/gtest.h>

#include <string>

#include "gateway/system/release_manifest.h"
#include "gateway/system/version_compare.h"

namespace {

TEST(VersionGt, Table) {
  struct Case {
    const char* a;
    const char* b;
    bool gt;
  };
  const Case cases[] = {
      {"1.4.10", "1.4.2", true},       // numbers, not text
      {"1.4.2", "1.4.10", false},
      {"1.4.2", "1.4.2", false},       // equal never reports an update
      {"1.5", "1.4.9", true},          // 1.5 reads as 1.5.0
      {"1.4", "1.4.0", false},         // a missing place counts as 0
      {"1.4.2.1", "1.4.2", false},     // the fourth place is not compared
      {"1.4.3-beta", "1.4.2", false},  // "3-beta" dropped: 1.4.0
      {"v2.0.0", "1.9.9", false},      // "v2" dropped, the zeros move up: 0.0.0
      {"+2.0.0", "1.9.9", true},       // one leading plus skipped
      {"++2.0.0", "1.9.9", false},     // only one
      {"1.4.2", "", true},
      {"", "0.0.0", false},
      {"4294967296.1", "0.5", true},   // too large a piece is dropped: 1.0.0 against 0.5.0
      {"4294967295", "4294967294", true},
      {"01.004.0002", "1.4.1", true},  // leading zeros read
      {"1. 5", "1.4", false},          // a blank makes a piece unreadable
      {"1..5", "1.4", true},           // an empty piece is dropped: 1.5.0
  };
  for (const auto& c : cases) EXPECT_EQ(gateway::version_gt(c.a, c.b), c.gt) << c.a << " > " << c.b;
}

TEST(ReleaseManifest, ReadsKnownKeysAndSkipsOthers) {
  const auto m = gateway::parse_release_manifest(
      " \r\n\t{\"version\":\"2.0.0\",\"changelog\":[\"新功能\",\"修复\"],\"deb_url\":\"/releases/a.deb\",\"rpm_url\":null,"
      "\"appimage_url\":\"\",\"released\":{\"at\":[1,2]},\"windows_exe_url\":\"https://x/y.exe\"}\n");
  ASSERT_TRUE(m) << m.error().text;
  EXPECT_EQ(m->version, "2.0.0");
  EXPECT_EQ(m->changelog, (std::vector<std::string>{"新功能", "修复"}));
  EXPECT_EQ(m->deb_url, "/releases/a.deb");
  EXPECT_EQ(m->rpm_url, std::nullopt);
  EXPECT_EQ(m->appimage_url, "");  // an empty address is present
  EXPECT_EQ(m->windows_exe_url, "https://x/y.exe");
  EXPECT_EQ(m->macos_dmg_url, std::nullopt);

  const auto bare = gateway::parse_release_manifest(R"({"version":"1.0.0"})");
  ASSERT_TRUE(bare);
  EXPECT_TRUE(bare->changelog.empty());
}

TEST(ReleaseManifest, RefusesBrokenRules) {
  const char* broken[] = {
      R"({"version":"1","version":"2"})",                      // a known key twice
      R"({"version":"1","deb_url":"a","deb_url":"b"})",
      R"({"version":"1","changelog":null})",                   // null is not an absent list
      R"({"version":"1","changelog":["a",2]})",
      R"({"version":1})",
      R"({"version":null})",
      R"({"changelog":[]})",                                   // no version
      R"({"version":"1","rpm_url":5})",
      R"([{"version":"1"}])",
      R"({"version":"1"} {"version":"2"})",                    // more than one value
      R"({"version":"1"} x)",
      "\xEF\xBB\xBF{\"version\":\"1\"}",                       // a byte-order mark is not white space
      "\f{\"version\":\"1\"}",
      "<!DOCTYPE html><html><body>维护中</body></html>",       // an HTML page
      "",
  };
  for (const char* body : broken) EXPECT_FALSE(gateway::parse_release_manifest(body)) << body;
  // Nested beyond the limit, even below a key nobody reads.
  const std::string deep = R"({"version":"1","x":)" + std::string(100'000, '[') + std::string(100'000, ']') + "}";
  const auto refused = gateway::parse_release_manifest(deep);
  ASSERT_FALSE(refused);
  EXPECT_NE(refused.error().text.find("nested deeper"), std::string::npos) << refused.error().text;
  // Unknown keys may repeat; only the known ones are watched.
  EXPECT_TRUE(gateway::parse_release_manifest(R"({"version":"1","x":1,"x":2,"nested":{"version":3}})"));
}

}  // namespace
