/*
 * Tests looking up and unpacking files embedded as Brotli data. The fixture compresses a short
 * text per key and maps each key to an asset that points into those bytes; resolving a request
 * walks a list of fallback keys, and unpacking must return the original text or nothing. MIME
 * types are derived from the key alone.
 */
#include <brotli/encode.h>
#include <gtest/gtest.h>

#include "host/assets.h"

namespace host {
namespace {

// Owns the bytes that asset() merely points to, so it must outlive each asset taken from it and
// its bytes must not be resized meanwhile.
struct Packed {
  std::string plain;
  std::vector<std::uint8_t> bytes;
  Asset asset() const { return {bytes.data(), bytes.size(), plain.size()}; }
};

Packed pack(std::string plain) {
  Packed p{std::move(plain), {}};
  // On input the size is the buffer's capacity; the encoder overwrites it with the length actually
  // written, and the second resize cuts the buffer to that.
  std::size_t size = BrotliEncoderMaxCompressedSize(p.plain.size()) + 16;
  p.bytes.resize(size);
  EXPECT_TRUE(BrotliEncoderCompress(5, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC, p.plain.size(),
                                    reinterpret_cast<const std::uint8_t*>(p.plain.data()), &size, p.bytes.data()));
  p.bytes.resize(size);
  return p;
}

class AssetResolver : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* key : {"/index.html", "/about.html", "/docs/index.html", "/tidaroavatar.png",
                            "/assets/index-1a2b.js", "/名字.txt", "/a b.css"}) {
      packs_.push_back(pack(std::string("content of ") + key));
    }
    // i pairs each key with the pack made for it, so both key lists must have the same order.
    // Assets are taken once packs_ has stopped growing.
    std::size_t i = 0;
    for (const char* key : {"/index.html", "/about.html", "/docs/index.html", "/tidaroavatar.png",
                            "/assets/index-1a2b.js", "/名字.txt", "/a b.css"})
      assets_[key] = packs_[i++].asset();
  }
  AssetMap assets_;
  std::vector<Packed> packs_;
};

TEST_F(AssetResolver, FallbackRule) {
  struct Case {
    const char* request;
    const char* served;
    std::vector<std::string> tried;
  };
  // Keys are tried in order until one exists: the path itself, then with .html, then with
  // /index.html, and finally the entry page. /docs is found at the third step; /settings runs
  // through all four. An empty path goes straight to the entry page, and percent escapes are
  // decoded before the lookup.
  const std::vector<Case> cases = {
      {"/", "/index.html", {"/index.html"}},
      {"", "/index.html", {"/index.html"}},
      {"/tidaroavatar.png", "/tidaroavatar.png", {"/tidaroavatar.png"}},
      {"/assets/index-1a2b.js", "/assets/index-1a2b.js", {"/assets/index-1a2b.js"}},
      {"/about", "/about.html", {"/about", "/about.html"}},
      {"/docs", "/docs/index.html", {"/docs", "/docs.html", "/docs/index.html"}},
      {"/settings", "/index.html", {"/settings", "/settings.html", "/settings/index.html", "/index.html"}},
      {"/%E5%90%8D%E5%AD%97.txt", "/名字.txt", {"/名字.txt"}},
      {"/a%20b.css", "/a b.css", {"/a b.css"}},
      // Only one leading "/" is dropped.
      {"//index.html", "/index.html", {"//index.html", "//index.html.html", "//index.html/index.html", "/index.html"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.request);
    const AssetLookup r = resolve_asset(assets_, c.request);
    ASSERT_NE(r.asset, nullptr);
    EXPECT_EQ(r.key, c.served);
    EXPECT_EQ(r.tried, c.tried);
  }
}

TEST_F(AssetResolver, NothingServedWithoutEntryPage) {
  assets_.erase("/index.html");
  const AssetLookup r = resolve_asset(assets_, "/settings");
  EXPECT_EQ(r.asset, nullptr);
  // The requested name is kept without its leading slash, unlike the keys in tried.
  EXPECT_EQ(r.requested, "settings");
  EXPECT_EQ(r.tried.back(), "/index.html");
}

TEST_F(AssetResolver, UnpacksStoredBytes) {
  const AssetLookup r = resolve_asset(assets_, "/tidaroavatar.png");
  ASSERT_NE(r.asset, nullptr);
  EXPECT_EQ(unpack_asset(*r.asset), std::optional<std::string>("content of /tidaroavatar.png"));
}

TEST(AssetUnpack, DamagedOrMisdeclaredBytesAreRefused) {
  Packed p = pack(std::string(5000, 'x'));
  Asset wrong_size = p.asset();
  // The data is intact but unpacks to 5000 bytes, not the declared 10; a wrong size is refused and
  // no shortened text is returned.
  wrong_size.unpacked_size = 10;
  EXPECT_EQ(unpack_asset(wrong_size), std::nullopt);
  std::vector<std::uint8_t> junk = {1, 2, 3, 4, 5};
  EXPECT_EQ(unpack_asset(Asset{junk.data(), junk.size(), 100}), std::nullopt);
  // An empty asset is valid and gives an empty string, which callers must tell apart from nullopt.
  EXPECT_EQ(unpack_asset(Asset{nullptr, 0, 0}), std::optional<std::string>(""));
}

TEST(AssetMime, ByExtension) {
  // Case in the extension does not matter. A dot counts only in the last path segment, so
  // /dir.v2/file has no extension and gets the generic type.
  const std::vector<std::pair<const char*, const char*>> cases = {
      {"/index.html", "text/html"},
      {"/assets/index-abc.js", "text/javascript"},
      {"/assets/index-abc.CSS", "text/css"},
      {"/tidaroavatar.png", "image/png"},
      {"/logo.svg", "image/svg+xml"},
      {"/font.woff2", "font/woff2"},
      {"/noextension", "application/octet-stream"},
      {"/dir.v2/file", "application/octet-stream"},
      {"/x.unknown", "application/octet-stream"},
  };
  for (const auto& [key, mime] : cases) EXPECT_EQ(mime_type_for(key), mime) << key;
}

}  // namespace
}  // namespace host
