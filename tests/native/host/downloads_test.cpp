// Names and places of the files the page saves.
#include "host/downloads.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

TEST(DownloadName, KeepsOnlyTheLastPathComponent) {
  // Separators of both kinds count on Linux too: "a\\b\\c.txt" gives "c.txt". A name starting with
  // a dot stays as it is, while outer spaces and tabs are trimmed.
  EXPECT_EQ(host::bare_download_name("report.pdf"), "report.pdf");
  EXPECT_EQ(host::bare_download_name("../../.bashrc"), ".bashrc");
  EXPECT_EQ(host::bare_download_name("/etc/passwd"), "passwd");
  EXPECT_EQ(host::bare_download_name("a\\b\\c.txt"), "c.txt");
  EXPECT_EQ(host::bare_download_name("  架构草图.png \t"), "架构草图.png");
}

TEST(DownloadName, DropsControlCharactersAndEmptyNames) {
  // The explicit length of 12 carries the embedded NUL along; a plain literal would end after
  // "re".
  EXPECT_EQ(host::bare_download_name(std::string("re\0port\n.pdf", 12)), "report.pdf");
  for (const char* empty : {"", "/", "..", ".", "dir/", "\n\t"}) EXPECT_EQ(host::bare_download_name(empty), "download") << empty;
}

TEST(DownloadName, CutsLongNamesOnACharacterBoundaryKeepingTheExtension) {
  std::string name;
  // 120 characters make 360 bytes, so with ".png" the name has 364 and must be cut. The longest
  // result these checks accept is 78 whole characters plus the extension, 238 bytes.
  for (int i = 0; i < 120; ++i) name += "汐";  // 3 bytes each
  const std::string bare = host::bare_download_name(name + ".png");
  EXPECT_LE(bare.size(), 240u);
  EXPECT_EQ(bare.substr(bare.size() - 4), ".png");
  EXPECT_EQ((bare.size() - 4) % 3, 0u) << "no character cut in half";
}

TEST(DownloadPath, NeverReplacesAnExistingFile) {
  std::set<std::string> present{"/d/a.png", "/d/a (1).png", "/d/notes"};
  const auto exists = [&](const std::string& p) { return present.count(p) > 0; };
  EXPECT_EQ(host::unique_download_path("/d", "b.png", exists), "/d/b.png");
  // "a (1).png" is taken as well, so counting goes on to 2.
  EXPECT_EQ(host::unique_download_path("/d/", "a.png", exists), "/d/a (2).png");
  EXPECT_EQ(host::unique_download_path("/d", "notes", exists), "/d/notes (1)");
  // The leading dot starts no extension, so the counter follows the whole name.
  EXPECT_EQ(host::unique_download_path("/d", ".bashrc", [](const std::string& p) { return p == "/d/.bashrc"; }),
            "/d/.bashrc (1)");
}

}  // namespace
