/*
 * Checks the sixel encoder in two ways: against exact strings for tiny pictures, and by a round
 * trip through a small decoder that paints the sixel text back into register numbers. The decoder
 * keeps a current colour, column and six-row band, which the control characters move as on a
 * terminal. The round trip then compares each pixel with its source and each register with the
 * palette. The last test checks how a strip of the screen is cut out and enlarged.
 */
#include "hosts/terminal/sixel_encoder.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "pc/palette.h"

namespace {

// What a terminal would paint: a sixel image read back into colour registers per pixel,
// -1 where nothing was painted, and the colours the registers were given (in percent).
struct Decoded {
  int width = 0;
  int height = 0;
  std::vector<int> pixels;
  std::map<int, pc::Rgb> registers;
  bool transparentBackground = false;
};

// Leaves i on the first character that is not a digit. With no digits it returns 0 and does not
// move, so an omitted number reads as 0.
int readNumber(const std::string& s, std::size_t& i) {
  int value = 0;
  while (i < s.size() && s[i] >= '0' && s[i] <= '9') value = value * 10 + (s[i++] - '0');
  return value;
}

std::optional<Decoded> decodeSixel(const std::string& s) {
  if (s.rfind("\x1bP", 0) != 0) return std::nullopt;
  std::size_t i = 2;
  Decoded out;
  std::vector<int> parameters;
  while (i < s.size() && s[i] != 'q') {
    parameters.push_back(readNumber(s, i));
    if (s[i] == ';') ++i;
  }
  if (i >= s.size()) return std::nullopt;
  // A second parameter of 1 means that pixels no sixel paints keep what was there before.
  out.transparentBackground = parameters.size() >= 2 && parameters[1] == 1;
  ++i;
  // The raster attributes hold four numbers: the two of the pixel aspect ratio, read only to get
  // past them, then width and height. "1;1;2;1 gives a picture 2 wide and 1 high.
  if (s[i] == '"') {
    ++i;
    readNumber(s, i);
    ++i;
    readNumber(s, i);
    ++i;
    out.width = readNumber(s, i);
    ++i;
    out.height = readNumber(s, i);
  }
  // Sized from the raster attributes; without them the picture is 0 x 0 and paint drops every
  // pixel.
  out.pixels.assign(static_cast<std::size_t>(out.width * out.height), -1);
  int colour = 0, x = 0, band = 0;
  // Taking '?' from the character leaves six bits, the lowest for the top row: '@' gives 1 and
  // paints the top row only, '~' gives 63 and paints all six. Zero bits leave the pixel alone, so
  // colours can be laid over one another.
  const auto paint = [&](char sixel, int count) {
    for (int n = 0; n < count; ++n, ++x) {
      for (int bit = 0; bit < 6; ++bit) {
        if (((sixel - '?') >> bit) & 1) {
          const int y = band * 6 + bit;
          // The last band may reach below the picture: at height 13 the third band covers rows 12
          // to 17 and only row 12 is kept.
          if (x < out.width && y < out.height)
            out.pixels[static_cast<std::size_t>(y * out.width + x)] = colour;
        }
      }
    }
  };
  while (i < s.size()) {
    const char c = s[i];
    if (c == '\x1b') return s.compare(i, 2, "\x1b\\") == 0 ? std::optional(out) : std::nullopt;
    if (c == '#') {
      ++i;
      colour = readNumber(s, i);
      // A bare #n only selects a register; with numbers after it, it defines the register as well.
      if (i < s.size() && s[i] == ';') {
        ++i;
        const int system = readNumber(s, i);
        ++i;
        const int r = readNumber(s, i);
        ++i;
        const int g = readNumber(s, i);
        ++i;
        const int b = readNumber(s, i);
        // System 2 is RGB in percent, the only one the comparison with the palette can use.
        if (system != 2) return std::nullopt;
        out.registers[colour] =
            pc::Rgb{static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(g), static_cast<std::uint8_t>(b)};
      }
    } else if (c == '!') {
      ++i;
      const int count = readNumber(s, i);
      // The count applies to the one character after it: !10@ paints ten columns.
      paint(s[i++], count);
    } else if (c == '$') {
      // Back to column 0 in the same band, so that the next colour can fill the columns the last
      // one skipped.
      x = 0;
      ++i;
    } else if (c == '-') {
      x = 0;
      ++band;
      ++i;
    } else if (c >= '?' && c <= '~') {
      paint(c, 1);
      ++i;
    } else {
      return std::nullopt;
    }
  }
  return std::nullopt;  // no string terminator
}

hosts::IndexedPicture pictureOf(int width, int height, std::vector<std::uint8_t> pixels) {
  return hosts::IndexedPicture{width, height, std::move(pixels)};
}

TEST(SixelEncoder, encodes_a_two_pixel_picture_as_worked_by_hand) {
  // Black then white, one band: register 0 sets the top bit of column 0 ('@') and stops,
  // register 15 skips column 0 ('?') and sets the top bit of column 1 ('@').
  pc::Palette palette{};
  palette[15] = pc::Rgb{255, 255, 255};
  const std::string sixel = hosts::encodeSixel(pictureOf(2, 1, {0, 15}), palette);
  EXPECT_EQ(sixel, "\x1bP0;1;0q\"1;1;2;1#0;2;0;0;0#15;2;100;100;100#0@$#15?@\x1b\\");
}

TEST(SixelEncoder, packs_a_run_of_equal_columns) {
  pc::Palette palette{};
  const std::string sixel = hosts::encodeSixel(pictureOf(10, 1, std::vector<std::uint8_t>(10, 0)), palette);
  EXPECT_NE(sixel.find("#0!10@"), std::string::npos) << sixel;
}

TEST(SixelEncoder, paints_every_pixel_in_its_own_colour_when_read_back) {
  const pc::Palette& palette = pc::defaultVgaPalette();
  // 7 x 13: more than two bands, the last one partly filled, and runs of every length.
  const int width = 7, height = 13;
  std::vector<std::uint8_t> pixels;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // Gives three colours: (0, 0) is 15 because 0 % 5 is 0, (1, 9) is 40 because 28 % 5 is 3 in
      // the lower left part, and (1, 0) is 0.
      pixels.push_back(static_cast<std::uint8_t>((x * x + 3 * y) % 5 == 0 ? 15 : (y > 8 && x < 4 ? 40 : 0)));
    }
  }
  const std::optional<Decoded> decoded =
      decodeSixel(hosts::encodeSixel(pictureOf(width, height, pixels), palette));
  ASSERT_TRUE(decoded);
  EXPECT_TRUE(decoded->transparentBackground);
  EXPECT_EQ(decoded->width, width);
  EXPECT_EQ(decoded->height, height);
  for (std::size_t i = 0; i < pixels.size(); ++i) EXPECT_EQ(decoded->pixels[i], pixels[i]) << "pixel " << i;
  for (const auto& [index, percent] : decoded->registers) {
    const pc::Rgb colour = palette[static_cast<std::size_t>(index)];
    // Registers hold whole percents, so rounding to the nearest may be off by up to half a
    // percent.
    EXPECT_NEAR(percent.r, colour.r * 100.0 / 255.0, 0.5) << index;
    EXPECT_NEAR(percent.g, colour.g * 100.0 / 255.0, 0.5) << index;
    EXPECT_NEAR(percent.b, colour.b * 100.0 / 255.0, 0.5) << index;
  }
  // Only the colours in the picture, 0, 15 and 40, may be defined, not the whole palette.
  EXPECT_EQ(decoded->registers.size(), 3u);
}

TEST(SixelEncoder, scales_a_strip_of_the_screen_by_whole_pixels) {
  std::vector<std::uint8_t> screen(320 * 200, 0);
  screen[1 * 320 + 2] = 15;  // pixel (2, 1)
  // Scale 3, terminal rows 2 to 4: all of them show source row 0 or 1.
  const hosts::IndexedPicture strip = hosts::scaledStrip(screen.data(), 320, 200, 3, 2, 3);
  EXPECT_EQ(strip.width, 960);
  EXPECT_EQ(strip.height, 3);
  const auto at = [&](int x, int y) { return strip.pixels[static_cast<std::size_t>(y * strip.width + x)]; };
  EXPECT_EQ(at(6, 0), 0);   // row 2 is still source row 0
  EXPECT_EQ(at(6, 1), 15);  // row 3 is source row 1, column 6 source column 2
  EXPECT_EQ(at(8, 2), 15);
  // Source column 2 covers columns 6 to 8, so columns 5 and 9 on either side must stay 0.
  EXPECT_EQ(at(9, 2), 0);
  EXPECT_EQ(at(5, 2), 0);
}

}  // namespace
