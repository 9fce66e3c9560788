/*
 * Checks the size of the default window icon and samples its alpha channel.
 */
#include <gtest/gtest.h>

#include "appconfig/context.h"

namespace {

std::uint8_t alpha_at(const host::Icon& icon, int x, int y) {
  // Pixels are stored row by row, four bytes each with alpha last: (16, 20) is byte (20 * 32 + 16)
  // * 4 + 3 = 2627.
  return icon.rgba.at(static_cast<std::size_t>((y * icon.width + x) * 4 + 3));
}

TEST(Icon, ThirtyTwoSquareRgba) {
  const auto icon = appconfig::generate_context().default_window_icon;
  ASSERT_TRUE(icon.has_value());
  EXPECT_EQ(icon->width, 32);
  EXPECT_EQ(icon->height, 32);
  // 32 * 32 pixels * 4 bytes.
  EXPECT_EQ(icon->rgba.size(), 4096u);
}

TEST(Icon, FigureOnTransparentGround) {
  const host::Icon icon = *appconfig::generate_context().default_window_icon;
  for (auto [x, y] : {std::pair{0, 0}, {31, 0}, {0, 31}, {31, 31}})
    EXPECT_EQ(alpha_at(icon, x, y), 0) << x << "," << y;
  EXPECT_EQ(alpha_at(icon, 16, 20), 255);
}

}  // namespace
