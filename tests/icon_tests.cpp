// The icon drawn at build time: every hicolor size a readable PNG of that size, the letter
// M legible even at 16 pixels, and the window's icon the same pixels as the 64-pixel PNG.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "icons/window_icon.h"
#include "pc/fonts.h"
#include "support/capture_files.h"

namespace {

using support::readRgbaPng;
using support::RgbaImage;

std::filesystem::path iconFile(int size) {
  const std::string name = std::to_string(size) + "x" + std::to_string(size);
  return std::filesystem::path(MOSAIKO_ICONS_DIR) / "hicolor" / name / "apps" / "mosaiko.png";
}

double luma(const std::uint8_t* pixel) { return 0.299 * pixel[0] + 0.587 * pixel[1] + 0.114 * pixel[2]; }

class IconSize : public testing::TestWithParam<int> {};

TEST_P(IconSize, is_a_png_of_its_size_with_round_corners_and_a_picture) {
  const int size = GetParam();
  const std::optional<RgbaImage> icon = readRgbaPng(iconFile(size));
  ASSERT_TRUE(icon) << iconFile(size);
  ASSERT_EQ(icon->width, size);
  ASSERT_EQ(icon->height, size);
  for (const auto& [x, y] : {std::pair{0, 0}, {size - 1, 0}, {0, size - 1}, {size - 1, size - 1}}) {
    // Mostly clear: at 16 pixels the rounding is only two pixels wide.
    EXPECT_LT(icon->at(x, y)[3], 128) << "the rounded corner at " << x << "," << y;
  }
  std::set<std::uint32_t> opaqueColours;
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      const std::uint8_t* p = icon->at(x, y);
      if (p[3] == 255) opaqueColours.insert(std::uint32_t{p[0]} << 16 | std::uint32_t{p[1]} << 8 | p[2]);
    }
  }
  EXPECT_EQ(icon->at(size / 2, size / 2)[3], 255);
  // Light letter, dark ground, and the blends between them at small sizes.
  EXPECT_GE(opaqueColours.size(), 2u);
}

INSTANTIATE_TEST_SUITE_P(Icon, IconSize, testing::Values(16, 24, 32, 48, 64, 128, 256),
                         [](const testing::TestParamInfo<int>& size) {
                           return "size_" + std::to_string(size.param);
                         });

// At 16 pixels each of the letter's cells is 2x2 pixels, so the letter must still read as
// the font's M: light cells where the glyph has ink, dark ones where it has none.
TEST(Icon, shows_the_fonts_letter_m_at_16_pixels) {
  const std::optional<RgbaImage> icon = readRgbaPng(iconFile(16));
  ASSERT_TRUE(icon);
  const auto ink = [](int x, int y) {
    return ((pc::biosFont8x8()[std::size_t{'M'} * 8 + static_cast<std::size_t>(y)] >> (7 - x)) & 1) != 0;
  };
  int left = 8, right = -1, top = 8, bottom = -1;
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 8; ++x) {
      if (!ink(x, y)) continue;
      left = std::min(left, x), right = std::max(right, x), top = std::min(top, y),
      bottom = std::max(bottom, y);
    }
  }
  ASSERT_GE(right, left);
  // The letter's box in the middle of the icon, two pixels a cell.
  const int originX = (16 - (right - left + 1) * 2) / 2;
  const int originY = (16 - (bottom - top + 1) * 2) / 2;
  std::string seen, expected;
  for (int y = top; y <= bottom; ++y) {
    for (int x = left; x <= right; ++x) {
      const int px = originX + (x - left) * 2, py = originY + (y - top) * 2;
      const double mean = (luma(icon->at(px, py)) + luma(icon->at(px + 1, py)) + luma(icon->at(px, py + 1)) +
                           luma(icon->at(px + 1, py + 1))) /
                          4;
      seen += mean > 128 ? '#' : '.';
      expected += ink(x, y) ? '#' : '.';
    }
    seen += '\n';
    expected += '\n';
  }
  EXPECT_EQ(seen, expected);
}

TEST(Icon, gives_the_window_the_pixels_of_the_64_pixel_png) {
  const std::optional<RgbaImage> icon = readRgbaPng(iconFile(icons::windowIconSize));
  ASSERT_TRUE(icon);
  ASSERT_EQ(icon->width, icons::windowIconSize);
  EXPECT_TRUE(std::equal(icon->rgba.begin(), icon->rgba.end(), icons::windowIconRgba.begin(),
                         icons::windowIconRgba.end()));
}

}  // namespace
