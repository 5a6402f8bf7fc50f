// The conversion of pixels into the program's BMP: the fit into the 640x480 box, the exact
// area mean, the fixed palette with its dithering, the file's bytes, and the EXIF
// orientation read from its block.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <numeric>
#include <vector>

#include "convert/area_resampler.h"
#include "convert/bmp_file.h"
#include "convert/orientation.h"
#include "convert/palette_dither.h"
#include "convert/picture_size.h"
#include "convert/picture_to_bmp.h"

namespace {

using convert::AreaResampler;
using convert::Orientation;
using convert::Size;

std::vector<std::uint8_t> resampledFlat(int width, int height, std::array<std::uint8_t, 4> colour) {
  std::vector<std::uint8_t> row(4 * static_cast<std::size_t>(width));
  for (std::size_t i = 0; i < row.size(); ++i) row[i] = colour[i % 4];
  AreaResampler picture({width, height}, Orientation::upright);
  for (int y = 0; y < height; ++y) picture.addRow(y, row.data());
  return picture.rgb();
}

std::uint8_t redAt(const std::vector<std::uint8_t>& rgb, int x, int y) { return rgb[3 * (320 * y + x)]; }

TEST(PictureFit, fills_the_box_on_the_side_that_reaches_it_first) {
  struct Case {
    Size picture;
    Size fitted;
  };
  for (const Case& c : std::vector<Case>{{{640, 480}, {640, 480}},
                                         {{320, 200}, {640, 400}},
                                         {{1, 1}, {480, 480}},
                                         {{720, 477}, {640, 424}},
                                         {{100000, 1}, {640, 1}},  // never thinner than a pixel
                                         {{3, 4000}, {1, 480}}}) {
    EXPECT_EQ(convert::fittedSize(c.picture), c.fitted) << c.picture.width << "x" << c.picture.height;
  }
}

TEST(PictureFit, refuses_a_picture_over_100_megapixels_or_without_pixels) {
  EXPECT_FALSE(convert::sizeRefusal({10000, 10000}));
  ASSERT_TRUE(convert::sizeRefusal({10001, 10000}));
  EXPECT_NE(convert::sizeRefusal({10001, 10000})->find("100 megapixels"), std::string::npos);
  EXPECT_TRUE(convert::sizeRefusal({0, 10}));
  EXPECT_TRUE(convert::sizeRefusal({2'000'000'000, 1}));
}

TEST(AreaResampler, centres_a_square_picture_between_black_bars) {
  // Fitted at 480x480 from box column 80: output columns 40 to 279.
  const auto rgb = resampledFlat(1, 1, {255, 255, 255, 255});
  for (int y : {0, 100, 199}) {
    EXPECT_EQ(redAt(rgb, 39, y), 0);
    EXPECT_EQ(redAt(rgb, 40, y), 255);
    EXPECT_EQ(redAt(rgb, 279, y), 255);
    EXPECT_EQ(redAt(rgb, 280, y), 0);
  }
}

TEST(AreaResampler, shares_an_output_row_that_the_picture_s_edge_crosses) {
  // 1000x100 fits at 640x64 from box row 208: output rows 86.67 to 113.33.
  const auto rgb = resampledFlat(1000, 100, {240, 240, 240, 255});
  EXPECT_EQ(redAt(rgb, 10, 85), 0);
  EXPECT_EQ(redAt(rgb, 10, 87), 240);
  EXPECT_EQ(redAt(rgb, 10, 112), 240);
  EXPECT_EQ(redAt(rgb, 10, 114), 0);
  // Row 86 covers box rows 206.4 to 208.8, of which 0.8 of 2.4 lie on the picture: 80.
  EXPECT_EQ(redAt(rgb, 10, 86), 80);
  // Row 113 covers 271.2 to 273.6, the picture ending at 272: a third again.
  EXPECT_EQ(redAt(rgb, 10, 113), 80);
}

TEST(AreaResampler, makes_a_picture_without_pixels_black) {
  for (const Size size : {Size{0, 0}, Size{0, 5}, Size{-3, 4}}) {
    AreaResampler picture(size, Orientation::upright);
    const std::uint8_t row[4] = {255, 255, 255, 255};
    picture.addRow(0, row);
    const auto rgb = picture.rgb();
    EXPECT_EQ(std::count(rgb.begin(), rgb.end(), 0), 3 * 320 * 200);
  }
  EXPECT_EQ(convert::fittedSize({0, 0}), (Size{0, 0}));
}

TEST(AreaResampler, shows_black_through_what_is_not_opaque) {
  EXPECT_EQ(redAt(resampledFlat(640, 480, {255, 255, 255, 0}), 160, 100), 0);
  EXPECT_EQ(redAt(resampledFlat(640, 480, {255, 255, 255, 51}), 160, 100), 51);
  EXPECT_EQ(redAt(resampledFlat(640, 480, {200, 0, 0, 255}), 160, 100), 200);
}

TEST(AreaResampler, takes_the_exact_mean_of_the_pixels_under_each_output_pixel) {
  // 640x480 stripes one pixel wide, 0 and 255: each output pixel covers two, mean 127.5 -> 128.
  std::vector<std::uint8_t> row(4 * 640);
  for (int x = 0; x < 640; ++x) {
    const std::uint8_t v = x % 2 ? 255 : 0;
    row[4 * x] = v, row[4 * x + 1] = v, row[4 * x + 2] = v, row[4 * x + 3] = 255;
  }
  AreaResampler picture({640, 480}, Orientation::upright);
  for (int y = 0; y < 480; ++y) picture.addRow(y, row.data());
  const auto rgb = picture.rgb();
  for (int x : {0, 1, 200, 319}) EXPECT_EQ(redAt(rgb, x, 50), 128) << x;
}

TEST(AreaResampler, turns_the_stored_rows_upright_by_the_orientation) {
  // A 2x1 picture, red then blue, stored as each orientation keeps it: upright it is always
  // 1x2 or 2x1 with red first along the top (or the left).
  struct Case {
    Orientation orientation;
    Size stored;
    std::vector<std::array<std::uint8_t, 4>> pixels;  // stored, row by row
    bool redOnTop;                                    // upright 1x2, red above blue
  };
  const std::array<std::uint8_t, 4> red = {255, 0, 0, 255}, blue = {0, 0, 255, 255};
  for (const Case& c : std::vector<Case>{
           {Orientation::upright, {1, 2}, {red, blue}, true},
           {Orientation::turned180, {1, 2}, {blue, red}, true},
           {Orientation::flipped, {1, 2}, {blue, red}, true},
           {Orientation::mirrored, {1, 2}, {red, blue}, true},
           // Turned clockwise to stand: the stored left pixel goes to the top.
           {Orientation::turnedClockwise, {2, 1}, {red, blue}, true},
           {Orientation::turnedAnticlockwise, {2, 1}, {blue, red}, true},
           {Orientation::transposed, {2, 1}, {red, blue}, true},
           {Orientation::transversed, {2, 1}, {blue, red}, true},
       }) {
    AreaResampler picture(c.stored, c.orientation);
    for (std::int64_t y = 0; y < c.stored.height; ++y) {
      std::vector<std::uint8_t> row;
      for (std::int64_t x = 0; x < c.stored.width; ++x) {
        const auto& p = c.pixels[static_cast<std::size_t>(y * c.stored.width + x)];
        row.insert(row.end(), p.begin(), p.end());
      }
      picture.addRow(y, row.data());
    }
    const auto rgb = picture.rgb();
    // Upright 1x2 fits at 240x480, output columns 100 to 219; red on rows 0-99.
    EXPECT_EQ(redAt(rgb, 160, 50), c.redOnTop ? 255 : 0) << static_cast<int>(c.orientation);
    EXPECT_EQ(redAt(rgb, 160, 150), c.redOnTop ? 0 : 255) << static_cast<int>(c.orientation);
    EXPECT_EQ(redAt(rgb, 90, 50), 0) << static_cast<int>(c.orientation);
  }
}

TEST(FixedPalette, spreads_six_red_seven_green_and_six_blue_levels) {
  const auto palette = convert::fixedPalette();
  EXPECT_EQ(palette[0], (convert::Rgb{0, 0, 0}));
  EXPECT_EQ(palette[251], (convert::Rgb{255, 255, 255}));
  EXPECT_EQ(palette[210], (convert::Rgb{255, 0, 0}));
  EXPECT_EQ(palette[36], (convert::Rgb{0, 255, 0}));
  EXPECT_EQ(palette[5], (convert::Rgb{0, 0, 255}));
  // Red 2 of 6, green 3 of 7, blue 4 of 6.
  EXPECT_EQ(palette[2 * 42 + 3 * 6 + 4], (convert::Rgb{102, 128, 204}));
  EXPECT_EQ(palette[1 * 6], (convert::Rgb{0, 43, 0}));
  for (int unused = 252; unused < 256; ++unused) EXPECT_EQ(palette[unused], (convert::Rgb{0, 0, 0}));
}

TEST(Dithering, keeps_a_colour_of_the_palette_as_it_is) {
  const std::vector<std::uint8_t> rgb(3 * 320 * 200, 255);
  const auto indices = convert::ditherToPalette(rgb, 320, 200);
  EXPECT_EQ(std::count(indices.begin(), indices.end(), 251), 320 * 200);
}

TEST(Dithering, mixes_the_levels_around_a_colour_between_them_to_its_mean) {
  // 128 lies between red's 102 and 153, and is green's own level 3.
  const std::vector<std::uint8_t> rgb(3 * 320 * 200, 128);
  const auto indices = convert::ditherToPalette(rgb, 320, 200);
  const auto palette = convert::fixedPalette();
  double redSum = 0;
  for (const std::uint8_t index : indices) {
    const convert::Rgb colour = palette[index];
    ASSERT_TRUE(colour.red == 102 || colour.red == 153) << int(colour.red);
    ASSERT_EQ(colour.green, 128);
    redSum += colour.red;
  }
  EXPECT_NEAR(redSum / static_cast<double>(indices.size()), 128.0, 0.2);
}

TEST(BmpFile, is_the_320x200_256_colour_bottom_up_bitmap_the_program_reads) {
  std::vector<std::uint8_t> indices(320 * 200, 0);
  indices[0] = 7;                // top left
  indices[320 * 199 + 319] = 9;  // bottom right
  const auto bytes = convert::encodeBmp(convert::fixedPalette(), indices);
  ASSERT_EQ(bytes.size(), 65078u);
  auto u32 = [&](std::size_t at) {
    return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 |
           static_cast<std::uint32_t>(bytes[at + 3]) << 24;
  };
  EXPECT_EQ(bytes[0], 'B');
  EXPECT_EQ(bytes[1], 'M');
  EXPECT_EQ(u32(2), 65078u);
  EXPECT_EQ(u32(10), 1078u);
  EXPECT_EQ(u32(14), 40u);
  EXPECT_EQ(u32(18), 320u);
  EXPECT_EQ(u32(22), 200u);
  EXPECT_EQ(bytes[26] | bytes[27] << 8, 1);
  EXPECT_EQ(bytes[28] | bytes[29] << 8, 8);
  EXPECT_EQ(u32(30), 0u);
  EXPECT_EQ(u32(46), 256u);
  // Entry 251, white, as blue, green, red, reserved.
  EXPECT_EQ(u32(54 + 4 * 251), 0x00ffffffu);
  EXPECT_EQ(u32(54 + 4 * 210), 0x00ff0000u);
  // The bottom row first.
  EXPECT_EQ(bytes[1078 + 319], 9);
  EXPECT_EQ(bytes[1078 + 199 * 320], 7);
}

TEST(ExifOrientation, reads_the_tag_in_either_byte_order) {
  const std::vector<std::uint8_t> little = {'I',  'I', 42, 0, 8, 0, 0, 0, 1, 0, 0x12,
                                            0x01, 3,   0,  1, 0, 0, 0, 6, 0, 0, 0};
  const std::vector<std::uint8_t> big = {'M',  'M', 0, 42, 0, 0, 0, 8, 0, 1, 0x01,
                                         0x12, 0,   3, 0,  0, 0, 1, 0, 8, 0, 0};
  EXPECT_EQ(convert::exifOrientation(little.data(), little.size()), Orientation::turnedClockwise);
  EXPECT_EQ(convert::exifOrientation(big.data(), big.size()), Orientation::turnedAnticlockwise);
}

TEST(ExifOrientation, takes_a_damaged_or_strange_block_as_upright) {
  std::vector<std::uint8_t> good = {'I',  'I', 42, 0, 8, 0, 0, 0, 1, 0, 0x12,
                                    0x01, 3,   0,  1, 0, 0, 0, 3, 0, 0, 0};
  ASSERT_EQ(convert::exifOrientation(good.data(), good.size()), Orientation::turned180);
  // Every cut short of the whole entry.
  for (std::size_t size = 0; size < good.size() - 2; ++size) {
    EXPECT_EQ(convert::exifOrientation(good.data(), size), Orientation::upright) << size;
  }
  auto changed = [&](std::size_t at, std::uint8_t value) {
    std::vector<std::uint8_t> bytes = good;
    bytes[at] = value;
    return convert::exifOrientation(bytes.data(), bytes.size());
  };
  EXPECT_EQ(changed(18, 9), Orientation::upright);  // no such orientation
  EXPECT_EQ(changed(18, 0), Orientation::upright);
  EXPECT_EQ(changed(12, 4), Orientation::upright);    // a LONG, not a SHORT
  EXPECT_EQ(changed(4, 0xf0), Orientation::upright);  // a directory past the end
  EXPECT_EQ(changed(2, 43), Orientation::upright);    // not TIFF
  const std::vector<std::uint8_t> app1 = {'E', 'x', 'i', 'f', 0, 0};
  std::vector<std::uint8_t> segment = app1;
  segment.insert(segment.end(), good.begin(), good.end());
  EXPECT_EQ(convert::app1Orientation(segment.data(), segment.size()), Orientation::turned180);
  segment[0] = 'X';  // another APP1 segment, such as XMP
  EXPECT_EQ(convert::app1Orientation(segment.data(), segment.size()), Orientation::upright);
}

}  // namespace
