/*
 * Reads the embedded web assets from one generated context, built on first use and shared by the
 * tests, and decompresses them to check keys, sizes and content.
 */
#include <gtest/gtest.h>

#include <string>

#include "appconfig/context.h"
#include "unpack.h"

namespace {

const host::AppContext& context() {
  static const host::AppContext c = appconfig::generate_context();
  return c;
}

std::string unpacked(std::string_view key) {
  const auto it = context().assets.find(key);
  // A missing key and a failed decompression both give an empty string, so the content checks fail
  // on either.
  if (it == context().assets.end()) return {};
  const host::Asset& a = it->second;
  return appconfig_test::unpack(a.data, a.size, a.unpacked_size).value_or("");
}

std::uint32_t big_endian(std::string_view bytes, std::size_t at) {
  std::uint32_t v = 0;
  // Bytes 00 00 03 4A give 3 * 256 + 74 = 842; at() throws if fewer than four bytes remain.
  for (std::size_t i = 0; i < 4; ++i) v = (v << 8) | static_cast<unsigned char>(bytes.at(at + i));
  return v;
}

TEST(Assets, KeysBeginWithSlash) {
  ASSERT_FALSE(context().assets.empty());
  for (const auto& [key, asset] : context().assets) EXPECT_TRUE(key.starts_with("/")) << key;
}

TEST(Assets, EveryFileUnpacksToItsRecordedSize) {
  for (const auto& [key, asset] : context().assets) {
    const auto bytes = appconfig_test::unpack(asset.data, asset.size, asset.unpacked_size);
    ASSERT_TRUE(bytes.has_value()) << key;
    EXPECT_EQ(bytes->size(), asset.unpacked_size) << key;
  }
}

TEST(Assets, EntryPageCarriesThePageTitle) {
  EXPECT_NE(unpacked("/index.html").find("<title>汐朵</title>"), std::string::npos);
}

TEST(Assets, MascotIsAnRgbaPng) {
  const std::string png = unpacked("/tidaroavatar.png");
  // The highest byte read below is 25, the colour type in the PNG header chunk.
  ASSERT_GE(png.size(), 26u);
  EXPECT_EQ(png.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
  EXPECT_EQ(png.substr(12, 4), "IHDR");
  EXPECT_EQ(big_endian(png, 16), 842u);
  EXPECT_EQ(big_endian(png, 20), 842u);
  EXPECT_EQ(png[25], 6) << "colour type RGBA";
}

}  // namespace
