#include "pc/fonts.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#ifndef MOSAIKO_CONSOLEFONTS_DIR
#define MOSAIKO_CONSOLEFONTS_DIR "/usr/share/consolefonts"
#endif

namespace {

constexpr std::size_t codeCount = 256;

std::span<const std::uint8_t> glyph8x8(std::uint8_t code) {
  return std::span(pc::biosFont8x8()).subspan(code * std::size_t{8}, 8);
}

std::span<const std::uint8_t> glyph8x16(std::uint8_t code) {
  return std::span(pc::consoleFont8x16()).subspan(code * std::size_t{16}, 16);
}

bool isBlank(std::span<const std::uint8_t> glyph) {
  return std::all_of(glyph.begin(), glyph.end(), [](std::uint8_t row) { return row == 0; });
}

bool isFull(std::span<const std::uint8_t> glyph) {
  return std::all_of(glyph.begin(), glyph.end(), [](std::uint8_t row) { return row == 0xFF; });
}

std::uint8_t mirrored(std::uint8_t row) {
  std::uint8_t out = 0;
  for (int bit = 0; bit < 8; ++bit) {
    if ((row & (1u << bit)) != 0) { out = static_cast<std::uint8_t>(out | (0x80u >> bit)); }
  }
  return out;
}

// Column 0 is the leftmost pixel; 8 for a blank row.
int leftmostInk(std::uint8_t row) {
  for (int column = 0; column < 8; ++column) {
    if ((row & (0x80u >> column)) != 0) { return column; }
  }
  return 8;
}

// The 256 glyphs of an 8x8 PSF1 font as console-data ships it, read on their own here so
// that the compiled-in font is checked against its source rather than against itself.
std::vector<std::uint8_t> readConsoleFont8x8(const std::string& name) {
  const std::string path = std::string(MOSAIKO_CONSOLEFONTS_DIR) + "/" + name;
  gzFile file = gzopen(path.c_str(), "rb");
  if (file == nullptr) {
    ADD_FAILURE() << "cannot open " << path;
    return {};
  }
  std::vector<std::uint8_t> bytes(4 + codeCount * 8);
  const int got = gzread(file, bytes.data(), static_cast<unsigned>(bytes.size()));
  gzclose(file);
  if (got != static_cast<int>(bytes.size()) || bytes[0] != 0x36 || bytes[1] != 0x04 || bytes[3] != 8) {
    ADD_FAILURE() << path << " is no 8x8 PSF1 font";
    return {};
  }
  bytes.erase(bytes.begin(), bytes.begin() + 4);
  return bytes;
}

constexpr std::uint8_t cent = 155;
constexpr std::uint8_t yen = 157;
constexpr std::uint8_t rightGuillemet = 175;

}  // namespace

TEST(Fonts, leave_code_0_and_the_space_blank_and_fill_the_full_block) {
  EXPECT_TRUE(isBlank(glyph8x8(0)));
  EXPECT_TRUE(isBlank(glyph8x8(' ')));
  EXPECT_TRUE(isFull(glyph8x8(219)));
  EXPECT_TRUE(isBlank(glyph8x16(0)));
  EXPECT_TRUE(isBlank(glyph8x16(' ')));
  EXPECT_TRUE(isFull(glyph8x16(219)));
}

TEST(Fonts, put_the_leftmost_pixel_in_bit_7) {
  // The half blocks show which end of a row is left: 221 is the left half, 222 the right.
  EXPECT_EQ(glyph8x8(221)[0], 0xF0);
  EXPECT_EQ(glyph8x8(222)[0], 0x0F);
  EXPECT_EQ(glyph8x16(221)[0], 0xF0);
  EXPECT_EQ(glyph8x16(222)[0], 0x0F);
  // An L's upright stands on the left and its foot runs to the right.
  for (const auto glyph : {glyph8x8('L'), glyph8x16('L')}) {
    const auto firstInk = std::find_if(glyph.begin(), glyph.end(), [](std::uint8_t row) { return row != 0; });
    const auto lastInk =
        std::find_if(glyph.rbegin(), glyph.rend(), [](std::uint8_t row) { return row != 0; });
    ASSERT_NE(firstInk, glyph.end());
    EXPECT_EQ(*firstInk & 0x0F, 0) << "top of the upright reaches the right half";
    EXPECT_NE(*lastInk & 0x0F, 0) << "foot stays in the left half";
  }
}

TEST(Fonts, keep_the_8x8_letters_off_the_rightmost_column) {
  // The PC's 8x8 letters are seven pixels wide with the gap on the right, so that text
  // drawn cell by cell keeps its letters apart.
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    for (const std::uint8_t row : glyph8x8(static_cast<std::uint8_t>(letter))) {
      EXPECT_EQ(row & 0x01, 0) << letter;
    }
  }
}

TEST(Fonts, draw_the_8x8_capital_a_over_seven_rows_with_a_crossbar) {
  const auto a = glyph8x8('A');
  for (std::size_t row = 0; row < 7; ++row) { EXPECT_NE(a[row], 0) << "row " << row; }
  EXPECT_EQ(a[7], 0) << "the bottom row is the gap between lines";
  EXPECT_TRUE(std::any_of(a.begin() + 2, a.begin() + 6, [](std::uint8_t row) { return row == 0xFE; }));
}

TEST(Fonts, draw_the_8x16_capital_a_in_the_middle_rows) {
  const auto a = glyph8x16('A');
  for (std::size_t row = 0; row < 2; ++row) { EXPECT_EQ(a[row], 0) << "row " << row; }
  for (std::size_t row = 3; row < 12; ++row) { EXPECT_NE(a[row], 0) << "row " << row; }
  for (std::size_t row = 12; row < 16; ++row) { EXPECT_EQ(a[row], 0) << "row " << row; }
  // The crossbar lies below the apex, in the lower half of the letter.
  EXPECT_TRUE(std::any_of(a.begin() + 6, a.begin() + 10, [](std::uint8_t row) { return row == 0xFE; }));
}

TEST(Fonts, take_the_8x8_glyphs_from_cp865_except_where_code_page_437_differs) {
  const std::vector<std::uint8_t> cp865 = readConsoleFont8x8("cp865-8x8.psf.gz");
  ASSERT_EQ(cp865.size(), codeCount * 8);
  for (std::size_t code = 0; code < codeCount; ++code) {
    const auto ours = glyph8x8(static_cast<std::uint8_t>(code));
    const bool same =
        std::equal(ours.begin(), ours.end(), cp865.begin() + static_cast<std::ptrdiff_t>(code * 8));
    if (code == cent || code == yen || code == rightGuillemet) {
      EXPECT_FALSE(same) << "code " << code << " still has code page 865's glyph";
      EXPECT_FALSE(isBlank(ours)) << "code " << code;
      EXPECT_FALSE(isFull(ours)) << "code " << code;
    } else {
      EXPECT_TRUE(same) << "code " << code;
    }
  }
}

TEST(Fonts, take_the_three_code_page_437_glyphs_from_latin_1) {
  // iso01.f08 is laid out in Latin-1 order, so ¢, ¥ and » sit at their own code points.
  const std::vector<std::uint8_t> latin1 = readConsoleFont8x8("iso01.f08.psf.gz");
  ASSERT_EQ(latin1.size(), codeCount * 8);
  struct Case {
    std::uint8_t code = 0;
    std::size_t latin1Code = 0;
  };
  for (const Case& c : {Case{cent, 0xA2}, Case{yen, 0xA5}, Case{rightGuillemet, 0xBB}}) {
    const auto ours = glyph8x8(c.code);
    EXPECT_TRUE(
        std::equal(ours.begin(), ours.end(), latin1.begin() + static_cast<std::ptrdiff_t>(c.latin1Code * 8)))
        << "code " << int{c.code};
  }
}

TEST(Fonts, draw_the_three_replaced_glyphs_as_the_signs_they_stand_for) {
  // ¢: the stroke pokes out above and below the c.
  const auto centSign = glyph8x8(cent);
  EXPECT_NE(centSign.front(), 0);
  EXPECT_NE(centSign.back(), 0);
  // ¥: mirror-symmetric, unlike the Ø of code page 865.
  for (const std::uint8_t row : glyph8x8(yen)) { EXPECT_EQ(mirrored(row), row); }
  // »: the chevrons point right, so the middle row starts further right than the top one.
  const auto guillemet = glyph8x8(rightGuillemet);
  const auto firstInk =
      std::find_if(guillemet.begin(), guillemet.end(), [](std::uint8_t row) { return row != 0; });
  ASSERT_NE(firstInk, guillemet.end());
  const auto top = static_cast<std::size_t>(firstInk - guillemet.begin());
  ASSERT_LT(top + 2, guillemet.size());
  EXPECT_GT(leftmostInk(guillemet[top + 2]), leftmostInk(guillemet[top]));
}
