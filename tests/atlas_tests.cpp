/*
 * Checks the glyph atlas and the coverage table against counts taken straight from the font's
 * bits. fontInk reads one bit, fontInkInWindow sums it over a window, and nearestPercent turns
 * that count into the float the table must hold. The atlas tests compare cell positions in state()
 * and pixels on the atlas layer; the coverage tests go through measureAt, which sets the quality
 * before measuring. Both stages write to the global state(), so tests that measure repeatedly
 * clear the coverage table before each run.
 */
#include "program/atlas.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <set>
#include <string>

#include "gfx/gfx.h"
#include "pc/fonts.h"
#include "program/state.h"
#include "support/stage_fixture.h"

namespace {

using program::state;

// Straight from the font's bits: whether pixel (column, row) of a code's glyph is set, with
// everything outside the 8x8 glyph unset.
bool fontInk(int code, int column, int row) {
  // A window of quality 8 reaches column and row 8. Without this check row 8 would read the top
  // row of the next code's glyph.
  if (column < 0 || column > 7 || row < 0 || row > 7) return false;
  const std::uint8_t bits = pc::biosFont8x8()[static_cast<std::size_t>(code * 8 + row)];
  // The highest bit is the leftmost pixel: column 0 tests 0x80, column 7 tests 0x01.
  return (bits & (0x80 >> column)) != 0;
}

// Both bounds include q: quality 7 covers the whole 8x8 glyph, quality 8 adds 17 samples that are
// always unset.
int fontInkInWindow(int code, int q) {
  int count = 0;
  for (int row = 0; row <= q; ++row) {
    for (int column = 0; column <= q; ++column) count += fontInk(code, column, row) ? 1 : 0;
  }
  return count;
}

// Code 0 is not listed, so it is compared like the others; 256 - 6 leaves the 250 probes expected
// below.
const std::set<int> unmeasuredCodes = {9, 10, 13, 30, 31, 255};

// The single-precision value nearest ink / samples of 100: a correctly rounded division of
// two exactly held floats.
float nearestPercent(int inkSamples, int samples) {
  // Multiplying first, in int, leaves the division as the only rounding step; the product is at
  // most 64 * 100 = 6400.
  return static_cast<float>(inkSamples * 100) / static_cast<float>(samples);
}

class BuildAtlas : public support::StageTest {};
class MeasureCoverage : public support::StageTest {
 protected:
  void measureAt(int q) {
    state().quality = static_cast<std::int16_t>(q);
    program::measureCoverage();
  }
};

struct Cell {
  int code;
  int x;
  int y;
};

TEST_F(BuildAtlas, puts_the_cells_forty_to_a_row) {
  program::buildAtlas();
  // Column is code % 40, row is code / 40, each times 8: 255 = 6 * 40 + 15 gives (120, 48).
  const Cell cells[] = {{0, 0, 0},   {1, 8, 0},      {39, 312, 0}, {40, 0, 8},    {79, 312, 8},
                        {80, 0, 16}, {239, 312, 40}, {240, 0, 48}, {255, 120, 48}};
  for (const Cell& cell : cells) {
    EXPECT_EQ(state().atlasX[static_cast<std::size_t>(cell.code)], cell.x) << cell.code;
    EXPECT_EQ(state().atlasY[static_cast<std::size_t>(cell.code)], cell.y) << cell.code;
  }
}

TEST_F(BuildAtlas, starts_no_cell_at_column_320_or_beyond) {
  program::buildAtlas();
  for (std::size_t c = 0; c < 256; ++c) {
    EXPECT_LE(state().atlasX[c], 312) << c;
    EXPECT_EQ(state().atlasX[c] % 8, 0) << c;
  }
}

TEST_F(BuildAtlas, draws_every_glyph_of_the_font_in_its_cell_and_nothing_else) {
  program::buildAtlas();
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 320; ++x) {
      // The inverse of the cell layout. Rows below the atlas yield codes up to 999, which the
      // range test must stop before the font is indexed.
      const int code = (y / 8) * 40 + x / 8;
      // Code 0 is the NUL that ends the text, so its cell stays blank.
      const bool expectInk = code >= 1 && code <= 255 && fontInk(code, x % 8, y % 8);
      ASSERT_EQ(pixel(program::atlasLayer, x, y), expectInk ? 15 : 0)
          << "at (" << x << ", " << y << "), code " << code;
    }
  }
}

TEST_F(BuildAtlas, leaves_the_cell_of_code_0_blank_although_others_have_ink) {
  program::buildAtlas();
  int inkInCellZero = 0;
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 8; ++x) inkInCellZero += pixel(program::atlasLayer, x, y) != 0;
  }
  EXPECT_EQ(inkInCellZero, 0);
  // Control codes are drawn with their glyphs like any other: 9 is a ring in code page 437.
  EXPECT_GT(fontInkInWindow(9, 7), 0);
  int inkInCellNine = 0;
  for (int y = 0; y < 8; ++y) {
    for (int x = 72; x < 80; ++x) inkInCellNine += pixel(program::atlasLayer, x, y) != 0;
  }
  EXPECT_EQ(inkInCellNine, fontInkInWindow(9, 7));
}

TEST_F(MeasureCoverage, gives_each_measured_code_the_ink_share_of_its_window_at_every_quality) {
  for (int q = 1; q <= 8; ++q) {
    SCOPED_TRACE("quality " + std::to_string(q));
    // Clearing keeps a value from the previous quality from passing for a fresh one.
    state().coverage.fill(0.0f);
    measureAt(q);
    const int samples = (q + 1) * (q + 1);
    for (int c = 0; c < 256; ++c) {
      const float expected =
          unmeasuredCodes.count(c) != 0 ? 0.0f : nearestPercent(fontInkInWindow(c, q), samples);
      ASSERT_EQ(state().coverage[static_cast<std::size_t>(c)], expected) << "code " << c;
    }
  }
}

TEST_F(MeasureCoverage, leaves_the_six_unmeasured_codes_at_zero_although_some_have_ink) {
  measureAt(7);
  int unmeasuredWithInk = 0;
  for (int c : unmeasuredCodes) {
    EXPECT_EQ(state().coverage[static_cast<std::size_t>(c)], 0.0f) << c;
    unmeasuredWithInk += fontInkInWindow(c, 7) > 0;
  }
  // Guards the loop above: if these glyphs were all blank, zeros would not show that they were
  // skipped.
  EXPECT_GT(unmeasuredWithInk, 0);
  EXPECT_EQ(state().coverage[0], 0.0f);
}

// A measured code of the font with exactly `inkSamples` set in its window at quality q.
int codeWithInk(int q, int inkSamples) {
  for (int c = 1; c < 255; ++c) {
    if (unmeasuredCodes.count(c) == 0 && fontInkInWindow(c, q) == inkSamples) return c;
  }
  // Callers must check for -1 before using the result as an index.
  return -1;
}

struct StoredValue {
  int quality;
  int inkSamples;
  float expected;
};

TEST_F(MeasureCoverage, stores_the_single_precision_value_nearest_the_share) {
  const StoredValue cases[] = {
      {2, 1, 100.0f / 9.0f},    {2, 3, 300.0f / 9.0f}, {4, 7, 28.0f},
      {8, 64, 6400.0f / 81.0f}, {1, 4, 100.0f},        {7, 64, 100.0f},
  };
  for (const StoredValue& value : cases) {
    const int code = codeWithInk(value.quality, value.inkSamples);
    ASSERT_GE(code, 0) << "the font has no code with " << value.inkSamples << " ink samples at quality "
                       << value.quality;
    state().coverage.fill(0.0f);
    measureAt(value.quality);
    EXPECT_EQ(state().coverage[static_cast<std::size_t>(code)], value.expected)
        << "quality " << value.quality << ", code " << code;
  }
}

TEST_F(MeasureCoverage, counts_column_and_row_8_as_paper_at_quality_8) {
  measureAt(8);
  const float largest = *std::max_element(state().coverage.begin(), state().coverage.end());
  // A fully set glyph fills 64 of the 81 samples, about 79 percent, so 100 is out of reach.
  EXPECT_EQ(largest, 6400.0f / 81.0f);
}

TEST_F(MeasureCoverage, announces_and_shows_each_of_the_250_probes) {
  measureAt(3);
  ASSERT_EQ(host.announced.size(), 1u);
  EXPECT_EQ(host.announced[0].count, 250);
  EXPECT_EQ(host.announced[0].buildTimeShare, 0.25) << "the probes take a quarter of the build time";
  // Subtracting the count at the announcement leaves out display changes made before the probes.
  EXPECT_EQ(host.displayChanges - host.displayChangesAtAnnouncement[0], 250);
}

TEST_F(MeasureCoverage, leaves_the_probe_of_code_254_on_the_picture_layer_and_the_screen) {
  // This pixel lies outside the probe's glyph, so the loop below passes only if measuring clears
  // it.
  gfxPset(program::pictureLayer, 100, 100, 15);
  measureAt(2);
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 320; ++x) {
      const int expected = fontInk(254, x, y) ? 15 : 0;
      ASSERT_EQ(pixel(program::pictureLayer, x, y), expected) << x << ", " << y;
      ASSERT_EQ(pixel(gfxScreenLayer, x, y), expected) << x << ", " << y;
    }
  }
}

}  // namespace
