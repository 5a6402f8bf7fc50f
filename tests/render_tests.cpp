#include "program/render.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "gfx/gfx.h"
#include "pc/machine.h"
#include "program/flow.h"
#include "program/sample_window.h"
#include "program/state.h"
#include "support/stage_fixture.h"

namespace {

using program::state;

struct Coverage {
  int code;
  float value;
};

struct FindCase {
  const char* what;
  int target;
  std::vector<Coverage> coverage;  // every other code 0
  int expected;
};

constexpr int before = 7;  // the glyph of the block before

void setUpSearch(const FindCase& c) {
  program::resetState();
  state().coverage.fill(0.0f);
  for (const Coverage& entry : c.coverage) {
    state().coverage.set(static_cast<std::size_t>(entry.code), entry.value);
  }
  state().target = static_cast<std::int16_t>(c.target);
  state().glyphIndex = before;
}

TEST(FindGlyph, narrows_the_window_down_to_the_last_tolerance_that_finds_a_code) {
  const FindCase cases[] = {
      {"66 is within 2, nothing within 1", 42, {{65, 40.0f}, {66, 43.75f}, {200, 44.5f}}, 66},
      {"nothing within 2, so 200 from tolerance 3 though 65 is nearer", 42, {{65, 40.0f}, {200, 44.5f}}, 200},
      {"both within 1: the higher code", 42, {{65, 41.5f}, {200, 42.75f}}, 200},
      {"an exact match qualifies at every tolerance", 42, {{65, 42.0f}}, 65},
      {"a target of 0 takes the highest code without ink", 0, {{65, 3.0f}, {70, 0.5f}}, 255},
      {"exactly 9.5 away qualifies at tolerance 10", 90, {{65, 80.5f}}, 65},
      {"a target of 100 finds a full glyph", 100, {{219, 100.0f}, {65, 95.0f}}, 219},
  };
  for (const FindCase& c : cases) {
    setUpSearch(c);
    program::findGlyph();
    EXPECT_EQ(state().glyphIndex, c.expected) << c.what;
  }
}

TEST(FindGlyph, keeps_the_last_glyph_when_nothing_is_within_ten_points) {
  // Every code must be away from the target: the codes left at 0 as well.
  std::vector<Coverage> farAway;
  for (int code = 0; code < 256; ++code) farAway.push_back({code, code % 2 ? 40.0f : 60.0f});
  const FindCase cases[] = {
      {"exactly 10 away on both sides", 50, farAway, before},
      {"the codes without ink are 90 away", 90, {{65, 79.01f}, {66, 50.0f}}, before},
  };
  for (const FindCase& c : cases) {
    setUpSearch(c);
    program::findGlyph();
    EXPECT_EQ(state().glyphIndex, c.expected) << c.what;
  }
}

TEST(FindGlyph, searches_again_once_the_coverage_table_changes) {
  setUpSearch({"", 42, {{65, 42.0f}}, 0});
  program::findGlyph();
  ASSERT_EQ(state().glyphIndex, 65);
  const std::vector<std::function<void()>> changes = {
      [] { state().coverage.set(200, 42.5f); },
      [] { state().coverage.fill(0.0f); },
      [] { program::resetState(); },
  };
  const int expected[] = {200, before, before};
  for (std::size_t n = 0; n < changes.size(); ++n) {
    state().coverage.fill(0.0f);
    state().coverage.set(65, 42.0f);
    state().target = 42;
    program::findGlyph();
    changes[n]();
    state().target = 42;
    state().glyphIndex = before;
    program::findGlyph();
    EXPECT_EQ(state().glyphIndex, expected[n]) << "change " << n;
  }
}

// The search said another way: with d the smallest distance of any code to the target,
// nothing changes if d >= 10; otherwise the highest code closer than floor(d) + 1 wins.
int expectedChoice(const program::CoverageTable& coverage, int target, int previous) {
  double d = 1000.0;
  for (float value : coverage) d = std::min(d, std::fabs(static_cast<double>(value) - target));
  if (d >= 10.0) return previous;
  const double t = std::floor(d) + 1.0;
  int choice = -1;
  for (int i = 0; i < 256; ++i) {
    if (std::fabs(static_cast<double>(coverage[static_cast<std::size_t>(i)]) - target) < t) { choice = i; }
  }
  return choice;
}

TEST(FindGlyph, picks_the_highest_code_in_the_unit_interval_of_the_nearest_distance) {
  std::mt19937 random(20240607);
  for (int round = 0; round < 300; ++round) {
    program::resetState();
    // Tables as a quality gives them: multiples of 100/(q+1)^2 in single precision.
    const int samples = (round % 8 + 2) * (round % 8 + 2);
    std::uniform_int_distribution<int> inkSamples(0, samples);
    std::uniform_int_distribution<int> sparse(0, 3);
    for (std::size_t i = 0; i < 256; ++i) {
      const float value = sparse(random) == 0
                              ? static_cast<float>(inkSamples(random) * 100) / static_cast<float>(samples)
                              : 0.0f;
      // Some rounds leave 0 out, so that targets can lie beyond reach.
      state().coverage.set(i, round % 3 == 0 && value == 0.0f ? 50.0f : value);
    }
    for (int target = 0; target <= 100; ++target) {
      state().target = static_cast<std::int16_t>(target);
      state().glyphIndex = before;
      program::findGlyph();
      ASSERT_EQ(state().glyphIndex, expectedChoice(state().coverage, target, before))
          << "round " << round << ", target " << target;
    }
  }
}

TEST(BlockCount, multiplies_the_blocks_of_a_band_by_the_bands) {
  const std::pair<int, int> cases[] = {
      {1, 321 * 100},  // x 0..320, y 199 down to 1
      {3, 107 * 50},   // x 0..318, y 197 down to 1
      {8, 41 * 22},    // x 0..320, y 192 down to 3
  };
  for (const auto& [q, blocks] : cases) EXPECT_EQ(program::blockCount(q), blocks) << q;
}

class MeasureBlock : public support::StageTest {};

struct BlockCase {
  const char* what;
  int q;
  int x;
  int y;
  int inkSamples;  // the first ones of the window, row by row
  int expected;
};

TEST_F(MeasureBlock, rounds_the_ink_share_to_the_nearest_whole_halfway_to_even) {
  const BlockCase cases[] = {
      {"2 of 16 is 12.5", 3, 30, 40, 2, 12},   {"6 of 16 is 37.5", 3, 30, 40, 6, 38},
      {"10 of 16 is 62.5", 3, 30, 40, 10, 62}, {"14 of 16 is 87.5", 3, 30, 40, 14, 88},
      {"5 of 9", 2, 100, 100, 5, 56},          {"1 of 9", 2, 100, 100, 1, 11},
      {"all of 9", 2, 100, 100, 9, 100},       {"none of 81", 8, 0, 0, 0, 0},
      {"3 of 4", 1, 200, 20, 3, 75},
  };
  for (const BlockCase& c : cases) {
    gfxClearLayer(program::pictureLayer);
    for (int n = 0; n < c.inkSamples; ++n) {
      gfxPset(program::pictureLayer, c.x + n % (c.q + 1), c.y + n / (c.q + 1), 15);
    }
    state().quality = static_cast<std::int16_t>(c.q);
    state().x = static_cast<std::int16_t>(c.x);
    state().y = static_cast<std::int16_t>(c.y);
    program::measureBlock();
    EXPECT_EQ(state().target, c.expected) << c.what;
    EXPECT_EQ(state().inkCount, c.inkSamples) << c.what;
    EXPECT_EQ(state().paperCount, (c.q + 1) * (c.q + 1) - c.inkSamples) << c.what;
  }
}

void fillPictureWithInk() {
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 320; ++x) gfxPset(program::pictureLayer, x, y, 15);
  }
}

TEST_F(MeasureBlock, counts_row_200_of_the_first_band_as_paper) {
  fillPictureWithInk();
  const BlockCase cases[] = {
      {"72 of 81 at quality 8", 8, 0, 192, 72, 89},
      {"2 of 4 at quality 1", 1, 10, 199, 2, 50},
  };
  for (const BlockCase& c : cases) {
    state().quality = static_cast<std::int16_t>(c.q);
    state().x = static_cast<std::int16_t>(c.x);
    state().y = static_cast<std::int16_t>(c.y);
    program::measureBlock();
    EXPECT_EQ(state().inkCount, c.inkSamples) << c.what;
    EXPECT_EQ(state().target, c.expected) << c.what;
  }
}

TEST_F(MeasureBlock, reads_beyond_column_319_from_the_start_of_the_next_row) {
  // Quality 3's last block of a band: columns 318, 319 and then 0, 1 one row down.
  const std::pair<int, int> inkAt[] = {{318, 50}, {0, 51}, {1, 53}};
  for (const auto& [x, y] : inkAt) gfxPset(program::pictureLayer, x, y, 15);
  gfxPset(program::pictureLayer, 0, 50, 15);  // outside the window: the row it wraps from
  state().quality = 3;
  state().x = 318;
  state().y = 50;
  program::measureBlock();
  EXPECT_EQ(state().inkCount, 3);
  EXPECT_EQ(state().target, 19);  // 3 of 16 is 18.75
}

// The window's reads follow the kit's addressing wherever it lies: past the last byte of the
// layer, before its first, or wholly inside it.
TEST_F(MeasureBlock, counts_the_same_ink_as_the_kit_reads_point_by_point_anywhere) {
  std::mt19937 random(19);
  std::uniform_int_distribution<int> colour(0, 3);
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 320; ++x) gfxPset(program::pictureLayer, x, y, colour(random) == 0 ? 15 : 0);
  }
  const auto inkByPoints = [](int x, int y, int q) {
    int ink = 0;
    for (int r = 0; r <= q; ++r) {
      for (int k = 0; k <= q; ++k) ink += gfxPoint(program::pictureLayer, x + k, y + r) != 0 ? 1 : 0;
    }
    return ink;
  };
  struct Window {
    int x;
    int y;
    int q;
  };
  std::vector<Window> windows = {{300, 199, 8}, {319, 204, 3}, {0, 204, 8}, {-5, 0, 4},
                                 {0, -1, 2},    {170, 204, 8}, {0, 0, 0},   {312, 191, 8}};
  std::uniform_int_distribution<int> q(0, 8), x(-20, 340), y(-20, 220);
  for (int n = 0; n < 2000; ++n) windows.push_back({x(random), y(random), q(random)});
  for (const Window& w : windows) {
    program::countSamples(program::pictureLayer, w.x, w.y, w.q);
    ASSERT_EQ(state().inkCount, inkByPoints(w.x, w.y, w.q)) << w.x << "," << w.y << " q " << w.q;
    ASSERT_EQ(state().paperCount + state().inkCount, (w.q + 1) * (w.q + 1));
  }
}

class PlaceGlyph : public support::StageTest {};

TEST_F(PlaceGlyph, adds_the_ink_of_the_glyph_square_to_the_art_layer_and_shows_it) {
  // A hand-drawn glyph for code 200 in its cell at (0, 40): a diagonal and its 9th column,
  // which is the first column of the next cell.
  state().atlasX[200] = 0;
  state().atlasY[200] = 40;
  for (int i = 0; i < 8; ++i) gfxPset(program::atlasLayer, i, 40 + i, 15);
  gfxPset(program::atlasLayer, 8, 40, 15);
  state().coverage.set(200, 50.0f);
  state().target = 50;
  state().quality = 2;
  state().x = 100;
  state().y = 60;
  gfxPset(program::artLayer, 102, 60, 15);  // ink already there stays
  gfxPset(program::artLayer, 101, 61, 9);
  program::placeGlyph();
  EXPECT_EQ(state().glyphIndex, 200);
  for (int y = 58; y < 66; ++y) {
    for (int x = 98; x < 106; ++x) {
      int expected = 0;
      if (x - 100 == y - 60 && x >= 100 && x <= 102) expected = 15;  // the diagonal within 3x3
      if (x == 102 && y == 60) expected = 15;
      if (x == 101 && y == 61) expected = 15;  // overwritten by the glyph's ink
      EXPECT_EQ(pixel(program::artLayer, x, y), expected) << x << ", " << y;
      EXPECT_EQ(pixel(gfxScreenLayer, x, y), expected) << x << ", " << y;
    }
  }
}

TEST_F(PlaceGlyph, takes_the_column_right_of_the_cell_at_quality_8) {
  state().atlasX[200] = 0;
  state().atlasY[200] = 40;
  gfxPset(program::atlasLayer, 8, 43, 15);  // in the next cell
  gfxPset(program::atlasLayer, 2, 48, 15);  // in the cell below
  state().coverage.set(200, 50.0f);
  state().target = 50;
  state().quality = 8;
  state().x = 16;
  state().y = 16;
  program::placeGlyph();
  EXPECT_EQ(pixel(program::artLayer, 24, 19), 15);
  EXPECT_EQ(pixel(program::artLayer, 18, 24), 15);
}

// A run's walk over an empty picture with every coverage 0: each block takes code 255, whose
// only ink is the top-left pixel of its cell, so the result marks where each block began.
class RenderArt : public support::StageTest {
 protected:
  void SetUp() override {
    StageTest::SetUp();
    state().atlasX[255] = 120;
    state().atlasY[255] = 48;
    gfxPset(program::atlasLayer, 120, 48, 15);
  }
};

struct WalkCase {
  int q;
  int bands;
  int lowestBand;
  int highestBand;
  int drawnPerBand;  // blocks a band at x <= 319
  int lastDrawnX;
};

TEST_F(RenderArt, walks_the_bands_from_the_bottom_up_and_marks_each_block) {
  const WalkCase cases[] = {
      {1, 100, 199, 1, 320, 319},
      {3, 50, 197, 1, 107, 318},
      {8, 22, 192, 3, 40, 312},
  };
  for (const WalkCase& c : cases) {
    SCOPED_TRACE("quality " + std::to_string(c.q));
    // Each run ends with the kit shut down; the next starts afresh.
    if (!gfxIsInitialised()) SetUp();
    host = pressingSpace();
    std::vector<std::uint8_t> finalScreen;
    state().quality = static_cast<std::int16_t>(c.q);
    host.onKeyWait = [&] {
      const std::uint8_t* screen = pc::machine().screen();
      finalScreen.assign(screen, screen + 64000);
    };
    EXPECT_THROW(program::renderArt(), program::EndOfRun);
    ASSERT_EQ(host.keyWaits, 2);
    ASSERT_EQ(finalScreen.size(), 64000u);

    int marks = 0;
    for (int y = 0; y < 200; ++y) {
      for (int x = 0; x < 320; ++x) {
        const bool bandRow = y <= c.lowestBand && y >= c.highestBand && (c.lowestBand - y) % (c.q + 1) == 0;
        const bool blockColumn = x % c.q == 0 && x <= c.lastDrawnX;
        const int value = finalScreen[static_cast<std::size_t>(320 * y + x)];
        ASSERT_EQ(value, bandRow && blockColumn ? 15 : 0) << x << ", " << y;
        marks += value != 0;
      }
    }
    EXPECT_EQ(marks, c.bands * c.drawnPerBand);

    ASSERT_EQ(host.announced.size(), 1u);
    EXPECT_EQ(host.announced[0].count, program::blockCount(c.q));
    EXPECT_EQ(host.announced[0].buildTimeShare, 1.0) << "the walk takes the whole build time";
    // One screen update for every block, all of them between the two key waits.
    EXPECT_EQ(host.displayChangesAtKeyWait[1] - host.displayChangesAtAnnouncement[0],
              program::blockCount(c.q));
    EXPECT_FALSE(gfxIsInitialised());
    EXPECT_TRUE(host.startupText.empty());
  }
}

// Whatever the host looks at when told of a block's change is the art layer with that block
// placed: no earlier block missing, no later one ahead.
TEST_F(RenderArt, shows_the_art_layer_as_it_stands_at_every_change_of_the_walk) {
  for (int q : {1, 8}) {
    SCOPED_TRACE("quality " + std::to_string(q));
    if (!gfxIsInitialised()) SetUp();
    host = pressingSpace();
    // Code 254 (a small square) fits a block a third full of ink, 255 an empty one.
    state().atlasX[254] = 8 * (254 % 40);
    state().atlasY[254] = 8 * (254 / 40);
    gfxPrint(program::atlasLayer, "\xFE", state().atlasX[254], state().atlasY[254], 15);
    state().coverage.set(254, 33.0f);
    for (int i = 0; i < 64000; i += 3) gfxPset(program::pictureLayer, i % 320, i / 320, 15);
    state().quality = static_cast<std::int16_t>(q);
    int walkChanges = 0;
    int compared = 0;
    host.onDisplayChange = [&] {
      if (host.announced.empty() || host.keyWaits != 1) return;  // the walk's changes only
      // Every change at quality 8, a spread of them at quality 1.
      if (walkChanges++ % (q == 1 ? 97 : 1) != 0) return;
      ++compared;
      ASSERT_EQ(std::memcmp(pc::machine().screen(), gfxLayerPixels(program::artLayer), 64000), 0)
          << "at change " << walkChanges;
    };
    EXPECT_THROW(program::renderArt(), program::EndOfRun);
    EXPECT_EQ(walkChanges, program::blockCount(q));
    EXPECT_GT(compared, 300);
  }
}

TEST_F(RenderArt, shows_the_picture_until_the_first_key) {
  gfxPset(program::pictureLayer, 5, 6, 15);
  gfxPset(program::pictureLayer, 300, 190, 15);
  state().quality = 4;
  std::vector<std::vector<std::uint8_t>> atKeyWaits;
  host.onKeyWait = [&] {
    const std::uint8_t* screen = pc::machine().screen();
    atKeyWaits.emplace_back(screen, screen + 64000);
  };
  EXPECT_THROW(program::renderArt(), program::EndOfRun);
  ASSERT_EQ(atKeyWaits.size(), 2u);
  int ink = 0;
  for (std::size_t i = 0; i < 64000; ++i) ink += atKeyWaits[0][i] != 0;
  EXPECT_EQ(ink, 2);
  EXPECT_EQ(atKeyWaits[0][320 * 6 + 5], 15);
  EXPECT_EQ(atKeyWaits[0][320 * 190 + 300], 15);
  // No announcement before the first key, so a host paces only the walk.
  EXPECT_EQ(host.announced.size(), 1u);
}

TEST_F(RenderArt, places_code_0_for_a_first_block_that_finds_no_glyph) {
  // Every code 60 away from the first block's target of 0, so it repeats the glyph that
  // the run started with; code 0's cell is blank, code 255's marks.
  state().coverage.fill(60.0f);
  state().quality = 8;
  std::vector<std::uint8_t> finalScreen;
  host.onKeyWait = [&] {
    const std::uint8_t* screen = pc::machine().screen();
    finalScreen.assign(screen, screen + 64000);
  };
  EXPECT_THROW(program::renderArt(), program::EndOfRun);
  EXPECT_EQ(state().glyphIndex, 0);
  int ink = 0;
  for (std::uint8_t value : finalScreen) ink += value != 0;
  EXPECT_EQ(ink, 0);
}

}  // namespace
