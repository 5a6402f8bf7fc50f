// Whole runs of the real binary through the headless host on pictures whose mosaic is
// worked out here, from the font alone: the coverage of every glyph, the walk over the
// blocks, the tolerance search and the squares copied from the atlas. The finished screen
// (the capture at the second key wait) must match that reckoning pixel for pixel.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "pc/fonts.h"
#include "support/bitmap_files.h"
#include "support/capture_files.h"
#include "support/run_mosaiko.h"
#include "support/temp_dir.h"

namespace {

using support::ink;
using support::paper;

// ---------------------------------------------------------------------------------------
// The reckoning: an off-screen layer of 65,536 bytes read with the kit's wrapping
// addressing (x from 320 on is the next row, rows from 200 on the bytes behind the image).

struct Layer {
  std::vector<std::uint8_t> bytes = std::vector<std::uint8_t>(65536, 0);

  static std::size_t offset(int x, int y) { return static_cast<std::size_t>(320 * y + x) & 0xFFFFu; }
  std::uint8_t at(int x, int y) const { return bytes[offset(x, y)]; }
  std::vector<std::uint8_t> image() const {
    return {bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(support::pictureBytes)};
  }
};

bool glyphBit(int code, int column, int row) {
  const auto& font = pc::biosFont8x8();
  const std::uint8_t bits = font[static_cast<std::size_t>(8 * code + row)];
  return (bits & (0x80u >> column)) != 0;
}

bool isNeverMeasured(int code) {
  return code == 9 || code == 10 || code == 13 || code == 30 || code == 31 || code == 255;
}

// The ink percentage of each glyph's top-left (q+1)x(q+1) window, the glyph alone on a
// cleared layer (so column 8 and row 8 are paper), stored in single precision.
std::array<float, 256> coverageFor(int q) {
  std::array<float, 256> coverage{};
  for (int code = 1; code < 256; ++code) {  // code 0 is never drawn: a NUL ends the text
    if (isNeverMeasured(code)) continue;
    int inkCount = 0;
    int paperCount = 0;
    for (int r = 0; r <= q; ++r) {
      for (int k = 0; k <= q; ++k) {
        const bool set = r < 8 && k < 8 && glyphBit(code, k, r);
        ++(set ? inkCount : paperCount);
      }
    }
    coverage[static_cast<std::size_t>(code)] =
        paperCount == 0 ? 100.0f
                        : static_cast<float>(static_cast<double>(inkCount) /
                                             static_cast<double>(inkCount + paperCount) * 100.0);
  }
  return coverage;
}

// Every glyph in its cell, 40 cells to a row, code 0's cell blank.
Layer atlasLayer() {
  Layer atlas;
  for (int code = 1; code < 256; ++code) {
    const int cellX = 8 * (code % 40);
    const int cellY = 8 * (code / 40);
    for (int r = 0; r < 8; ++r) {
      for (int k = 0; k < 8; ++k) {
        if (glyphBit(code, k, r)) atlas.bytes[Layer::offset(cellX + k, cellY + r)] = ink;
      }
    }
  }
  return atlas;
}

// The shrinking tolerance search: the highest code strictly within the tolerance wins,
// tolerance 10 down to 1; a pass that finds nothing ends the search and keeps the code.
int findGlyph(const std::array<float, 256>& coverage, int target, int glyphIndex) {
  for (int tolerance = 10; tolerance >= 1; --tolerance) {
    int candidate = -3;
    for (int code = 0; code < 256; ++code) {
      const double c = static_cast<double>(coverage[static_cast<std::size_t>(code)]);
      if (c - tolerance < target && target < c + tolerance) candidate = code;
    }
    if (candidate == -3) break;
    glyphIndex = candidate;
  }
  return glyphIndex;
}

// The art layer's image after the whole walk over the two-tone picture `twoTone`.
std::vector<std::uint8_t> mosaicOf(const std::vector<std::uint8_t>& twoTone, int q) {
  Layer picture;
  std::copy(twoTone.begin(), twoTone.end(), picture.bytes.begin());
  const Layer atlas = atlasLayer();
  const std::array<float, 256> coverage = coverageFor(q);
  Layer art;
  int glyphIndex = 0;
  int x = 0;
  int y = 200 - q;
  for (;;) {
    int inkCount = 0;
    int paperCount = 0;
    for (int r = 0; r <= q; ++r) {
      for (int k = 0; k <= q; ++k) ++(picture.at(x + k, y + r) == 0 ? paperCount : inkCount);
    }
    const int target =
        paperCount == 0
            ? 100
            : static_cast<int>(std::nearbyint(static_cast<double>(inkCount) /
                                              static_cast<double>(inkCount + paperCount) * 100.0));
    glyphIndex = findGlyph(coverage, target, glyphIndex);
    const int fromX = 8 * (glyphIndex % 40);
    const int fromY = 8 * (glyphIndex / 40);
    for (int r = 0; r <= q; ++r) {
      for (int k = 0; k <= q; ++k) {
        const std::uint8_t colour = atlas.at(fromX + k, fromY + r);
        const int toX = x + k;
        const int toY = y + r;
        if (colour == 0 || toX > 319 || toY > 199) continue;
        art.bytes[Layer::offset(toX, toY)] = colour;
      }
    }
    x += q;
    if (x > 320) {
      x = 0;
      y -= q + 1;
    }
    if (y < 0) break;
  }
  return art.image();
}

// ---------------------------------------------------------------------------------------
// Pictures, as palette indices 320 * y + x, top row first. Index 1 is the only ink entry of
// the palette below; every other index is paper.

support::BitmapPalette inkAndPaperPalette() {
  support::BitmapPalette palette{};
  palette[1] = {124, 124, 124, 0};    // 31 + 31 + 31 = 93: the darkest grey that is ink
  palette[2] = {123, 123, 123, 255};  // 30 + 30 + 30 = 90: paper, the reserved byte aside
  palette[3] = {127, 127, 118, 0};    // 31 + 31 + 29 = 91: paper
  palette[4] = {0, 0, 255, 0};        // pure red: 63, paper
  return palette;
}

template <typename InkAt>
std::vector<std::uint8_t> picture(InkAt inkAt) {
  std::vector<std::uint8_t> indices(support::pictureBytes);
  for (int y = 0; y < support::pictureHeight; ++y) {
    for (int x = 0; x < support::pictureWidth; ++x) {
      // Paper pixels cycle through the paper entries, so that only the palette decides.
      const auto paperIndex = static_cast<std::uint8_t>(x % 2 == 0 ? 0 : 2 + (x + y) % 3);
      indices[static_cast<std::size_t>(y * 320 + x)] = inkAt(x, y) ? 1 : paperIndex;
    }
  }
  return indices;
}

struct Run {
  support::RunResult result;
  std::vector<std::string> captures;
};

Run convert(const support::TempDir& dir, const std::string& fileBytes, int q) {
  support::writeBytes(dir / "pic.bmp", fileBytes);
  support::RunRequest request;
  request.arguments = {"--headless", "--capture", (dir / "capture").string()};
  request.input = "pic\n" + std::to_string(q) + "\nab";
  request.workingDirectory = dir.path();
  request.timeLimit = std::chrono::seconds(120);
  Run run;
  run.result = support::runMosaiko(request);
  run.captures = support::captureFiles(dir / "capture");
  return run;
}

const std::vector<std::string> wholeRunCaptures = {"001.png", "001.txt", "002.png", "003.png",
                                                   "004.png", "005.png", "005.txt"};

void expectScreen(const support::TempDir& dir, const std::string& capture,
                  const std::vector<std::uint8_t>& image, const std::string& what) {
  const auto screen = support::readPng(dir / "capture" / capture);
  ASSERT_TRUE(screen) << what << ": " << capture << " is missing";
  const support::ScreenDifference difference = support::compareScreen(*screen, image);
  EXPECT_EQ(difference.differing, 0) << what << ", " << capture << ": " << difference.first;
}

// ---------------------------------------------------------------------------------------

TEST(ConversionRun, leaves_the_screen_black_for_a_picture_without_ink) {
  // Every block's target is 0. All codes of coverage 0 then qualify at every tolerance, and
  // the highest of them is 255, never measured; its glyph (the non-breaking space of code
  // page 437) is blank, and so are the cells right and below it that a 9x9 square reaches.
  for (int row = 0; row < 8; ++row) ASSERT_EQ(pc::biosFont8x8()[static_cast<std::size_t>(8 * 255 + row)], 0);
  const std::vector<std::uint8_t> black(support::pictureBytes, paper);
  for (int q : {1, 3, 8}) {
    support::TempDir dir;
    const auto run = convert(
        dir, support::Bitmap(inkAndPaperPalette(), picture([](int, int) { return false; })).bytes(), q);
    const std::string what = "quality " + std::to_string(q);
    EXPECT_EQ(run.result.exitStatus, 0) << what;
    EXPECT_EQ(run.result.standardOutput, "") << what;
    EXPECT_EQ(run.captures, wholeRunCaptures) << what;
    expectScreen(dir, "002.png", black, what);
    expectScreen(dir, "003.png", black, what);
  }
}

// Whole walks at each quality the dialogue takes, one quality a case.
class ConversionAtQuality : public testing::TestWithParam<int> {};

TEST_P(ConversionAtQuality, rebuilds_each_picture_out_of_the_glyphs_the_search_picks) {
  const int q = GetParam();
  struct Case {
    const char* name;
    bool (*inkAt)(int x, int y);
  };
  const Case pictures[] = {
      {"all ink", [](int, int) { return true; }},
      {"vertical stripes 3 wide", [](int x, int) { return (x / 3) % 2 == 0; }},
      {"horizontal stripes 2 high", [](int, int y) { return (y / 2) % 2 == 1; }},
      {"a checkerboard of 5x5 squares", [](int x, int y) { return (x / 5 + y / 5) % 2 == 0; }},
      {"one block of ink", [](int x, int y) { return x >= 101 && x < 163 && y >= 57 && y < 131; }},
      {"a diagonal wedge", [](int x, int y) { return x * 200 > y * 320; }},
      {"ink on the right and bottom edges only", [](int x, int y) { return x >= 312 || y >= 190; }},
  };
  for (const Case& c : pictures) {
    const std::string bytes = support::Bitmap(inkAndPaperPalette(), picture(c.inkAt)).bytes();
    const std::vector<std::uint8_t> twoTone = support::twoToneOf(bytes);
    support::TempDir dir;
    const auto run = convert(dir, bytes, q);
    const std::string what = std::string(c.name) + " at quality " + std::to_string(q);
    EXPECT_EQ(run.result.exitStatus, 0) << what;
    EXPECT_EQ(run.result.standardOutput, "") << what;
    ASSERT_EQ(run.captures, wholeRunCaptures) << what;
    expectScreen(dir, "002.png", twoTone, what);
    const std::vector<std::uint8_t> mosaic = mosaicOf(twoTone, q);
    expectScreen(dir, "003.png", mosaic, what);
    expectScreen(dir, "004.png", mosaic, what);
  }
}

TEST_P(ConversionAtQuality, rebuilds_each_sample_out_of_the_glyphs_the_search_picks) {
  const int q = GetParam();
  for (const char* name : {"logo", "wizard", "rose", "granite", "netscape"}) {
    const auto bytes = support::readFile(std::string(MOSAIKO_SAMPLES_DIR) + "/" + name + ".bmp");
    ASSERT_TRUE(bytes) << name;
    support::TempDir dir;
    const auto run = convert(dir, *bytes, q);
    const std::string what = std::string(name) + " at quality " + std::to_string(q);
    EXPECT_EQ(run.result.exitStatus, 0) << what;
    ASSERT_EQ(run.captures, wholeRunCaptures) << what;
    expectScreen(dir, "003.png", mosaicOf(support::twoToneOf(*bytes), q), what);
  }
}

INSTANTIATE_TEST_SUITE_P(Qualities, ConversionAtQuality, testing::Range(1, 9),
                         [](const testing::TestParamInfo<int>& quality) {
                           return "quality_" + std::to_string(quality.param);
                         });

TEST(ConversionRun, covers_an_all_ink_picture_at_quality_8_with_full_blocks_but_one_row_a_band) {
  // Worked by hand, given two facts of the font checked first: glyph 219 (the full block) is
  // all ink, and no other glyph has more than 55 of its 64 pixels set.
  const auto& font = pc::biosFont8x8();
  for (int row = 0; row < 8; ++row) ASSERT_EQ(font[static_cast<std::size_t>(8 * 219 + row)], 0xFF);
  for (int code = 0; code < 256; ++code) {
    int set = 0;
    for (int row = 0; row < 8; ++row) set += std::popcount(font[static_cast<std::size_t>(8 * code + row)]);
    if (code != 219) { ASSERT_LE(set, 55) << "code " << code; }
  }
  // At quality 8 the window is 9x9 with its ninth column and row paper, so 219 has 64 of 81
  // (79.01) and every other glyph at most 55 of 81 (67.9). The first band (y = 192) samples
  // row 200, which is paper: 72 of 81 ink (target 89) for x = 0 to 304, 71 (88) at x = 312,
  // whose last column reads rows 193 to 201 of column 0, and 63 (78) at x = 320. Only 219
  // lies within 10 of those targets, and it stays the only one as the tolerance shrinks, so
  // 219 is placed. Every later block is all ink (target 100): nothing lies within 10, so 219
  // is repeated. Its 9x9 square is cell 219's 8x8 of ink, plus a ninth column (the first
  // column of cell 220), which lands on the next block's first column, and a ninth row from
  // pixel row 48 at columns 152 to 160, where no cell lies: blank. So each band y = 192,
  // 183, ..., 3 inks rows y to y + 7 across the screen (the block at x = 320 is cut away),
  // and leaves row y + 8 black; rows 0 to 2 are never drawn.
  support::TempDir dir;
  const auto run =
      convert(dir, support::Bitmap(inkAndPaperPalette(), picture([](int, int) { return true; })).bytes(), 8);
  ASSERT_EQ(run.captures, wholeRunCaptures);
  std::vector<std::uint8_t> expected(support::pictureBytes, paper);
  for (int y = 3; y < 200; ++y) {
    if ((y - 3) % 9 == 8) continue;
    for (int x = 0; x < 320; ++x) expected[static_cast<std::size_t>(320 * y + x)] = ink;
  }
  expectScreen(dir, "003.png", expected, "all ink at quality 8");
}

TEST(ConversionRun, shows_the_two_tone_picture_of_each_sample_as_its_palette_gives_it) {
  for (const char* name : {"logo", "wizard", "rose", "granite", "netscape"}) {
    const auto bytes = support::readFile(std::string(MOSAIKO_SAMPLES_DIR) + "/" + name + ".bmp");
    ASSERT_TRUE(bytes) << name;
    support::TempDir dir;
    const auto run = convert(dir, *bytes, 8);
    EXPECT_EQ(run.result.exitStatus, 0) << name;
    expectScreen(dir, "002.png", support::twoToneOf(*bytes), name);
  }
}

}  // namespace
