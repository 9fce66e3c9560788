/*
 * Checks which files of a built web directory get embedded, and how their keys are written as C++
 * literals. A key is the path below the directory with a leading slash. Text files are kept and
 * also searched for image names, and an image that no text mentions is left out. The directory
 * tests run this on a temporary tree.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "asset_selection.h"
#include "cpp_literal.h"

namespace {

namespace fs = std::filesystem;

// Extensions count in either case, as "/Logo.SVG" shows, and only in the last path component:
// "/dir.png/file" is no image. A font is neither image nor text, so it is not searched for names.
TEST(EmbedSelection, KindsOfFile) {
  const struct {
    std::string_view key;
    bool image;
    bool text;
  } cases[] = {
      {"/index.html", false, true},       {"/assets/index-Ab1.js", false, true},
      {"/assets/index-Ab1.css", false, true}, {"/tidaroavatar.png", true, false},
      {"/Logo.SVG", true, false},         {"/photo.jpeg", true, false},
      {"/manifest.webmanifest", false, true}, {"/font.woff2", false, false},
      {"/README", false, false},          {"/dir.png/file", false, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(embed::is_image(c.key), c.image) << c.key;
    EXPECT_EQ(embed::is_referencing_text(c.key), c.text) << c.key;
  }
}

TEST(EmbedSelection, DropsImagesNoTextNames) {
  const std::vector<std::string> keys = {"/assets/index-x.js", "/index.html", "/tidaro.png",
                                         "/tidaro_ava.png", "/tidaroavatar.png", "/vite.svg",
                                         "/assets/bg-1.webp"};
  // The text says "./bg-1.webp" while the key is "/assets/bg-1.webp", so the file name alone
  // decides, not the directory. "tidaro.png" does not occur in the text, although
  // "tidaroavatar.png" starts with the same letters. The kept keys stay in their input order.
  const std::string texts = R"(<link rel="icon" href="./tidaroavatar.png"> url(./bg-1.webp))";
  EXPECT_EQ(embed::drop_unreferenced_images(keys, texts),
            (std::vector<std::string>{"/assets/index-x.js", "/index.html", "/tidaroavatar.png",
                                      "/assets/bg-1.webp"}));
}

class EmbedDirectory : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string tmpl = (fs::temp_directory_path() / "appconfig-embed-XXXXXX").string();
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    dir_ = tmpl;
  }
  void TearDown() override { fs::remove_all(dir_); }
  void write(const std::string& rel, const std::string& text) {
    // An output stream does not create directories, so the parents must exist first.
    fs::create_directories((dir_ / rel).parent_path());
    std::ofstream(dir_ / rel, std::ios::binary) << text;
  }
  fs::path dir_;
};

TEST_F(EmbedDirectory, SelectsFilesByKeyInByteOrder) {
  write("index.html", R"(<link href="./tidaroavatar.png"><script src="./assets/index-1.js">)");
  write("assets/index-1.js", "import('./shim-2.js')");
  write("assets/shim-2.js", "export {}");
  write("tidaroavatar.png", "png");
  write("unused.png", "png");
  // The link resolves to a regular file, yet its key is absent from the expected list: symbolic
  // links are not selected.
  fs::create_symlink(dir_ / "index.html", dir_ / "link.html");

  std::vector<std::string> keys;
  for (const auto& f : embed::select_assets(dir_)) {
    keys.push_back(f.key);
    EXPECT_TRUE(fs::is_regular_file(f.path)) << f.path;
  }
  EXPECT_EQ(keys, (std::vector<std::string>{"/assets/index-1.js", "/assets/shim-2.js",
                                            "/index.html", "/tidaroavatar.png"}));
}

TEST_F(EmbedDirectory, MissingDirectoryIsAnError) {
  EXPECT_THROW(embed::select_assets(dir_ / "absent"), std::runtime_error);
}

TEST(EmbedLiteral, QuotesAnyBytes) {
  // Bytes outside printable ASCII become three-digit octal escapes: 汐 is E6 B1 90 in UTF-8, hence
  // 346 261 220.
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"/index.html", R"("/index.html")"},
      {"a\"b\\c", R"("a\"b\\c")"},
      {"\x01" "2", R"("\0012")"},  // octal escape, so the digit after it stays a digit
      {"汐", R"("\346\261\220")"},
      {"", R"("")"},
  };
  for (const auto& [bytes, literal] : cases) EXPECT_EQ(embed::quoted_literal(bytes), literal);
}

}  // namespace
