#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "gfx/gfx.h"
#include "gfx/reset.h"
#include "pc/fonts.h"
#include "pc/machine.h"
#include "pc/quiet_host.h"

namespace {

// A fresh PC with the kit started on three layers and the 320x200 mode set.
class Kit : public ::testing::Test {
 protected:
  void SetUp() override {
    gfx::resetPcAndKit();
    ASSERT_EQ(gfxInit(3, 0, 0), 0);
    gfxInitVga();
  }
  void TearDown() override { gfxClose(); }
};

// A PC with the kit not started; each test closes what it opens.
class KitStart : public ::testing::Test {
 protected:
  void SetUp() override { gfx::resetPcAndKit(); }
  void TearDown() override { gfxClose(); }
};

TEST_F(Kit, addresses_pixels_modulo_65536_for_any_coordinates) {
  gfxPset(1, 5, 1, 42);  // offset 325
  EXPECT_EQ(gfxPoint(1, 325, 0), 42);
  EXPECT_EQ(gfxPoint(1, -315, 2), 42);
  EXPECT_EQ(gfxPoint(1, 325 - 65536, 0), 42);
  // Row 205 begins at 65,600, which wraps to offset 64: the same byte as (64, 0).
  gfxPset(1, 64, 0, 7);
  EXPECT_EQ(gfxPoint(1, 0, 205), 7);
  // y = -1 at x = 320 is offset 0.
  gfxPset(1, 0, 0, 3);
  EXPECT_EQ(gfxPoint(1, 320, -1), 3);
}

TEST_F(Kit, reads_rows_200_to_204_from_the_bytes_behind_the_image) {
  for (int y = 200; y <= 204; ++y) EXPECT_EQ(gfxPoint(1, 0, y), 0);
  // Only copies between off-screen layers carry those bytes: the screen has none to give.
  pc::machine().screen()[64005] = 9;
  gfxCopyLayer(0, 1);
  EXPECT_EQ(gfxPoint(1, 5, 200), 0);
}

TEST_F(Kit, clips_drawing_but_not_reading) {
  struct Case {
    int x, y;
  };
  const Case outside[] = {{-1, 0}, {320, 0}, {0, -1}, {0, 200}, {400, 250}, {-32768, 32767}};
  for (const auto& c : outside) { gfxPset(1, c.x, c.y, 15); }
  int inked = 0;
  for (int offset = 0; offset < 65536; ++offset) inked += gfxPoint(1, offset, 0) != 0 ? 1 : 0;
  EXPECT_EQ(inked, 0) << "a pixel outside the clip box was drawn";
  gfxPset(1, 319, 199, 15);
  EXPECT_EQ(gfxPoint(1, 319, 199), 15);
}

TEST_F(Kit, copies_blocks_without_colour_zero_and_clips_the_destination) {
  gfxPset(1, 10, 10, 3);
  gfxPset(1, 11, 10, 0);
  gfxPset(1, 10, 11, 4);
  gfxPset(2, 101, 50, 8);  // stays: the source's 0 at (11, 10) is not copied over it
  gfxCopyBlock(1, 10, 10, 11, 11, 2, 100, 50);
  EXPECT_EQ(gfxPoint(2, 100, 50), 3);
  EXPECT_EQ(gfxPoint(2, 101, 50), 8);
  EXPECT_EQ(gfxPoint(2, 100, 51), 4);

  // A block reaching past the right edge is cut at column 319, not wrapped.
  gfxPset(1, 0, 0, 5);
  gfxPset(1, 1, 0, 6);
  gfxCopyBlock(1, 0, 0, 1, 0, 2, 319, 100);
  EXPECT_EQ(gfxPoint(2, 319, 100), 5);
  EXPECT_EQ(gfxPoint(2, 0, 101), 0);
  // And past the bottom it is cut at row 199.
  gfxCopyBlock(1, 0, 0, 0, 1, 2, 7, 199);
  EXPECT_EQ(gfxPoint(2, 7, 199), 5);
  EXPECT_EQ(gfxPoint(2, 7, 200), 0);
}

TEST_F(Kit, reads_the_source_of_a_block_copy_unclipped) {
  // Column 320 of row 0 is column 0 of row 1.
  gfxPset(1, 0, 1, 12);
  gfxCopyBlock(1, 320, 0, 320, 0, 2, 50, 50);
  EXPECT_EQ(gfxPoint(2, 50, 50), 12);
}

TEST_F(Kit, ignores_copies_onto_the_same_layer) {
  gfxPset(1, 0, 0, 9);
  gfxCopyBlock(1, 0, 0, 0, 0, 1, 5, 5);
  EXPECT_EQ(gfxPoint(1, 5, 5), 0);
  gfxCopyLayer(1, 1);
  EXPECT_EQ(gfxPoint(1, 0, 0), 9);
}

TEST_F(Kit, copies_the_image_to_and_from_the_screen) {
  gfxPset(1, 319, 199, 11);
  gfxCopyLayer(1, 0);
  EXPECT_EQ(pc::machine().screen()[63999], 11);
  // The screen's bytes past the image stay as they were.
  pc::machine().screen()[64000] = 77;
  gfxCopyLayer(1, 0);
  EXPECT_EQ(pc::machine().screen()[64000], 77);
  gfxCopyLayer(0, 3);
  EXPECT_EQ(gfxPoint(3, 319, 199), 11);
  EXPECT_EQ(gfxPoint(3, 0, 200), 0);
}

TEST_F(Kit, keeps_the_screen_equal_to_the_layer_across_partial_copies) {
  // The screen copy only takes what changed; whatever the order of drawing and copying,
  // the screen must end up equal to the layer's image.
  gfxCopyLayer(2, 0);
  gfxPset(2, 10, 10, 15);
  gfxCopyLayer(2, 0);
  gfxPset(0, 20, 20, 4);  // the screen drawn on directly
  gfxPset(2, 30, 30, 15);
  gfxCopyLayer(2, 0);
  gfxCopyLayer(1, 0);  // another layer shown in between
  gfxCopyBlock(1, 0, 0, 0, 0, 2, 0, 0);
  gfxPrint(2, "A", 100, 100, 15);
  gfxCopyLayer(2, 0);
  gfxClearLayer(2);
  gfxPset(2, 5, 5, 1);
  gfxCopyLayer(2, 0);
  for (int offset = 0; offset < gfxImageBytes; ++offset) {
    ASSERT_EQ(pc::machine().screen()[offset], gfxPoint(2, offset, 0)) << "at offset " << offset;
  }
}

// A copy onto the screen of the layer it mirrors copies only what changed since the last one;
// whatever is drawn on the layer after the copy must not show before the next one.
TEST_F(Kit, shows_the_layer_as_it_was_at_its_last_copy_whatever_is_drawn_on_it_after) {
  struct Case {
    const char* what;
    void (*draw)();
  };
  static const std::uint8_t row[] = {5, 6, 7};
  const Case cases[] = {
      {"a block copy", [] { gfxCopyBlock(3, 0, 0, 9, 9, 2, 8, 8); }},
      {"a block copy of the whole image", [] { gfxCopyBlock(3, 0, 0, 319, 199, 2, 0, 0); }},
      {"two block copies over each other",
       [] {
         gfxCopyBlock(3, 0, 0, 9, 9, 2, 8, 8);
         gfxCopyBlock(3, 0, 0, 9, 9, 2, 9, 8);
       }},
      {"a block copy, then a pixel",
       [] {
         gfxCopyBlock(3, 0, 0, 9, 9, 2, 8, 8);
         gfxPset(2, 10, 9, 3);
       }},
      {"a pixel", [] { gfxPset(2, 9, 9, 4); }},
      {"a row of pixels", [] { gfxPsetRow(2, 8, 9, row, 3); }},
      {"text", [] { gfxPrint(2, "A", 8, 8, 4); }},
      {"a clear", [] { gfxClearLayer(2); }},
      {"a layer copy", [] { gfxCopyLayer(3, 2); }},
  };
  for (const Case& c : cases) {
    gfxClearLayer(3);
    gfxPset(3, 9, 9, 12);
    gfxCopyLayer(2, 0);
    gfxPset(2, 9, 9, 15);
    gfxPset(2, 10, 9, 15);
    gfxCopyLayer(2, 0);
    std::string shown(gfxImageBytes, '\0');
    for (int offset = 0; offset < gfxImageBytes; ++offset)
      shown[offset] = static_cast<char>(gfxPoint(2, offset, 0));
    c.draw();
    for (int offset = 0; offset < gfxImageBytes; ++offset) {
      ASSERT_EQ(pc::machine().screen()[offset], static_cast<std::uint8_t>(shown[offset]))
          << "after " << c.what << ", at offset " << offset;
    }
    gfxCopyLayer(2, 0);
    for (int offset = 0; offset < gfxImageBytes; ++offset) {
      ASSERT_EQ(pc::machine().screen()[offset], gfxPoint(2, offset, 0))
          << "copied again after " << c.what << ", at offset " << offset;
    }
    gfxClearLayer(2);
  }
}

// Layer 2 is the one the screen mirrors, layer 1 is not: the same block copies must leave both
// alike, clipped, wrapped and with colour 0 left out wherever the blocks lie, and the screen
// must show layer 2 as it was at its last copy until it is copied again.
TEST_F(Kit, copies_blocks_onto_the_layer_the_screen_mirrors_as_onto_any_other) {
  std::mt19937 random(7);
  std::uniform_int_distribution<int> colour(0, 2);
  std::vector<std::uint8_t> row(320);
  for (int y = 0; y < 205; ++y) {
    for (std::uint8_t& c : row) c = static_cast<std::uint8_t>(colour(random) * 7);
    gfxPsetRow(3, 0, y, row.data(), 320);
    for (std::uint8_t& c : row) c = static_cast<std::uint8_t>(colour(random));
    gfxPsetRow(1, 0, y, row.data(), 320);
    gfxPsetRow(2, 0, y, row.data(), 320);
  }
  struct Block {
    int x1, y1, x2, y2, x, y;
  };
  constexpr int lowest = std::numeric_limits<int>::min();
  constexpr int highest = std::numeric_limits<int>::max();
  std::vector<Block> blocks = {
      {8, 8, 9, 9, 40, 40},                        // inside everything
      {300, 204, 315, 207, 10, 10},                // source past the layer's last byte
      {-5, -2, 3, 1, 20, 20},                      // source before its first
      {0, 0, 9, 9, 315, 195},                      // destination past the right and bottom edges
      {0, 0, 9, 9, -4, -6},                        // and before the left and top
      {0, 0, 9, 9, 320, 0},                        // wholly outside the clip box
      {5, 5, 4, 9, 0, 0},                          // empty
      {0, 0, 319, 199, 0, 0},                      // the whole image
      {0, 0, 99, 99, 0, 0},                        // 10,000 pixels
      {65000, 0, 65001, 1, 5, 5},                  // a source far right of its row, inside the layer
      {-65436, 205, -65435, 206, 7, 7},            // and far left of one past the image
      {lowest, lowest, highest, highest, 10, 10},  // corners as far apart as they go
      {0, 0, 3, 3, lowest, highest},               // a destination as far out
      {highest - 1, 0, highest, 1, 12, 12},        // a source whose far corner is the last int
  };
  std::uniform_int_distribution<int> at(-20, 340), size(0, 12);
  for (int n = 0; n < 400; ++n) {
    const int x1 = at(random), y1 = at(random);
    blocks.push_back({x1, y1, x1 + size(random), y1 + size(random), at(random), at(random)});
  }
  gfxCopyLayer(2, 0);
  std::vector<std::uint8_t> shown(pc::machine().screen(), pc::machine().screen() + gfxImageBytes);
  for (std::size_t n = 0; n < blocks.size(); ++n) {
    const Block& b = blocks[n];
    gfxCopyBlock(3, b.x1, b.y1, b.x2, b.y2, 2, b.x, b.y);
    gfxCopyBlock(3, b.x1, b.y1, b.x2, b.y2, 1, b.x, b.y);
    ASSERT_EQ(std::memcmp(gfxLayerPixels(1), gfxLayerPixels(2), gfxLayerBytes), 0) << "block " << n;
    ASSERT_EQ(std::memcmp(pc::machine().screen(), shown.data(), gfxImageBytes), 0) << "block " << n;
    if (n % 3 == 0) continue;  // some blocks pile up before the layer is copied
    gfxCopyLayer(2, 0);
    shown.assign(pc::machine().screen(), pc::machine().screen() + gfxImageBytes);
    ASSERT_EQ(std::memcmp(shown.data(), gfxLayerPixels(2), gfxImageBytes), 0) << "block " << n;
  }
}

// What the host is shown at a key wait and at the mode change of the kit's shut-down.
class ScreenWatcher : public pc::QuietHost {
 public:
  void keyWaitBegins() override { seen.push_back(pc::machine().screen()[0]); }
  void modeChanging(pc::VideoMode, pc::VideoMode) override { seen.push_back(pc::machine().screen()[0]); }
  void waitForInput() override { pc::machine().keyPressed(pc::Keystroke{' ', 0x39}); }
  std::vector<int> seen;
};

TEST_F(Kit, shows_each_copy_at_the_next_key_wait_and_at_shut_down) {
  ScreenWatcher watcher;
  pc::machine().attach(&watcher);
  gfxCopyLayer(2, 0);
  gfxPset(2, 0, 0, 7);
  gfxCopyLayer(2, 0);
  pc::machine().waitForPress();
  gfxPset(2, 0, 0, 8);
  gfxCopyLayer(2, 0);
  gfxClose();
  pc::machine().attach(nullptr);
  EXPECT_EQ(watcher.seen, (std::vector<int>{7, 8}));
}

TEST_F(Kit, draws_a_row_as_pixel_by_pixel_with_the_same_clipping) {
  struct Case {
    int layer, x, y, count;
  };
  const Case cases[] = {{1, 0, 0, 320}, {1, -5, 10, 20}, {1, 310, 199, 20}, {1, 0, -1, 5},
                        {1, 0, 200, 5}, {1, 400, 5, 3},  {0, -2, 3, 6}};
  std::vector<std::uint8_t> colours(330);
  for (std::size_t i = 0; i < colours.size(); ++i) colours[i] = static_cast<std::uint8_t>(i % 7 + 1);
  for (const Case& c : cases) {
    gfxClearLayer(1);
    gfxClearLayer(0);
    for (int i = 0; i < c.count; ++i) gfxPset(c.layer, c.x + i, c.y, colours[static_cast<std::size_t>(i)]);
    gfxCopyLayer(c.layer == 0 ? 0 : 1, 3);
    gfxClearLayer(c.layer);
    gfxPsetRow(c.layer, c.x, c.y, colours.data(), c.count);
    for (int offset = 0; offset < gfxLayerBytes; ++offset) {
      ASSERT_EQ(gfxPoint(c.layer, offset, 0), gfxPoint(3, offset, 0))
          << "row at " << c.x << "," << c.y << " on layer " << c.layer << ", offset " << offset;
    }
  }
}

// A clear of an off-screen layer visits only what was drawn since the last one, so every
// way of drawing must leave the layer blank after it, and the screen blank once shown.
TEST_F(Kit, clears_whatever_any_operation_drew_since_the_last_clear) {
  struct Case {
    const char* what;
    void (*draw)();
  };
  const Case cases[] = {
      {"a pixel", [] { gfxPset(2, 319, 199, 15); }},
      {"text", [] { gfxPrint(2, "\xDB\xDB", 300, 10, 9); }},
      {"a block", [] { gfxCopyBlock(3, 0, 0, 40, 30, 2, 200, 150); }},
      {"a whole layer", [] { gfxCopyLayer(3, 2); }},
      {"nothing", [] {}},
  };
  gfxPrint(3, "\xDB\xDB\xDB\xDB\xDB\xDB", 0, 0, 15);
  for (int c = 0; c < 3; ++c) gfxPset(3, 100 + c, 100, 7);
  for (const Case& c : cases) {
    gfxPset(2, 1, 1, 4);  // something from before, as each probe leaves its glyph
    gfxCopyLayer(2, 0);
    gfxClearLayer(2);
    c.draw();
    gfxCopyLayer(2, 0);
    gfxClearLayer(2);
    gfxCopyLayer(2, 0);
    for (int offset = 0; offset < gfxImageBytes; ++offset) {
      ASSERT_EQ(gfxPoint(2, offset, 0), 0) << c.what << ": layer at offset " << offset;
      ASSERT_EQ(pc::machine().screen()[offset], 0) << c.what << ": screen at offset " << offset;
    }
  }
}

TEST_F(Kit, clears_only_the_image_bytes) {
  gfxPset(1, 3, 3, 15);
  gfxCopyLayer(1, 2);
  gfxClearLayer(2);
  EXPECT_EQ(gfxPoint(2, 3, 3), 0);
  pc::machine().screen()[64010] = 5;
  gfxClearLayer(0);
  EXPECT_EQ(pc::machine().screen()[64010], 5);
}

TEST_F(Kit, prints_glyph_bits_in_the_colour_and_leaves_clear_bits) {
  const auto& font = pc::biosFont8x8();
  gfxPset(1, 0, 0, 99);  // under the glyph, where 'A' has a clear bit at the top left
  gfxPrint(1, "AB", 0, 0, 15);
  for (int k = 0; k < 2; ++k) {
    const unsigned code = k == 0 ? 'A' : 'B';
    for (int row = 0; row < 8; ++row) {
      for (int column = 0; column < 8; ++column) {
        const bool set = font[code * 8 + static_cast<unsigned>(row)] & (0x80 >> column);
        const int pixel = gfxPoint(1, 8 * k + column, row);
        if (set) {
          EXPECT_EQ(pixel, 15);
        } else if (k == 0 && row == 0 && column == 0) {
          EXPECT_EQ(pixel, 99);
        } else {
          EXPECT_EQ(pixel, 0);
        }
      }
    }
  }
}

// Each glyph row is drawn in one go inside the clip box and pixel by pixel across its edges:
// both must set exactly the glyph's bits and leave what lies under its clear bits.
TEST_F(Kit, prints_every_glyph_bit_for_bit_inside_the_clip_box_and_across_each_edge) {
  const auto& font = pc::biosFont8x8();
  const auto under = [](int x, int y) { return (x * 3 + y * 5) % 7 + 1; };
  struct Place {
    int x, y;
  };
  const Place places[] = {{100, 50}, {312, 192}, {316, 50}, {-4, 50}, {100, 196}, {100, -4}, {0, 0}};
  for (int code = 1; code < 256; ++code) {
    for (const Place& at : places) {
      for (int y = at.y - 1; y <= at.y + 8; ++y) {
        for (int x = at.x - 1; x <= at.x + 8; ++x) gfxPset(1, x, y, under(x, y));
      }
      gfxPrint(1, std::string(1, static_cast<char>(code)), at.x, at.y, 9);
      for (int y = at.y - 1; y <= at.y + 8; ++y) {
        for (int x = at.x - 1; x <= at.x + 8; ++x) {
          if (x < 0 || x >= 320 || y < 0 || y >= 200) continue;
          const int row = y - at.y;
          const int column = x - at.x;
          const bool set = row >= 0 && row < 8 && column >= 0 && column < 8 &&
                           (font[static_cast<unsigned>(code * 8 + row)] & (0x80 >> column));
          ASSERT_EQ(gfxPoint(1, x, y), set ? 9 : under(x, y))
              << "code " << code << " at " << at.x << "," << at.y << ", pixel " << x << "," << y;
        }
      }
    }
  }
}

TEST_F(Kit, stops_printing_at_a_nul_and_clips_glyphs) {
  gfxPrint(1, std::string_view("\0A", 2), 0, 0, 15);
  gfxPrint(1, std::string_view("\xDB", 1), 316, 196, 15);  // a full block at the corner
  int inked = 0;
  for (int offset = 0; offset < 65536; ++offset) inked += gfxPoint(1, offset, 0) ? 1 : 0;
  EXPECT_EQ(inked, 4 * 4);
  EXPECT_EQ(gfxPoint(1, 319, 199), 15);
}

TEST_F(KitStart, reports_failures_in_order_and_allocates_nothing) {
  struct Case {
    pc::MachineConfig config;
    std::int16_t code;
    const char* text;
  };
  const Case cases[] = {
      {{.emsDriver = false, .emsPages = 0, .processor = 286}, 1, "386 or better CPU not found"},
      {{.emsDriver = false, .emsPages = 2048, .processor = 386}, 2, "No EMM driver detected"},
      {{.emsDriver = true, .emsPages = 11, .processor = 486}, 3, "Not enough free EMS memory"},
  };
  for (const auto& c : cases) {
    gfx::resetPcAndKit(c.config);
    EXPECT_EQ(gfxInit(3, 0, 0), c.code);
    EXPECT_EQ(gfxErrorText(), c.text);
    EXPECT_EQ(pc::machine().ems().freePages(), pc::machine().ems().totalPages());
    EXPECT_FALSE(gfxIsInitialised());
  }
}

TEST_F(KitStart, needs_four_pages_per_layer_and_per_sound) {
  gfx::resetPcAndKit({.emsPages = 12});
  EXPECT_EQ(gfxInit(3, 1, 0), 3);
  EXPECT_EQ(gfxInit(3, 0, 0), 0);
  EXPECT_EQ(pc::machine().ems().freePages(), 0);
}

TEST_F(KitStart, says_operation_successful_until_a_failure_and_keeps_the_text_after_success) {
  gfx::resetPcAndKit();
  gfxClose();  // safe before any start
  EXPECT_EQ(gfxErrorText(), "Operation successful");
  ASSERT_EQ(gfxInit(3, 0, 0), 0);
  EXPECT_EQ(gfxErrorText(), "Operation successful");
  EXPECT_EQ(gfxInit(3, 0, 0), 4);
  EXPECT_EQ(gfxErrorText(), "Library already initialized");
  gfxClose();
  ASSERT_EQ(gfxInit(1, 0, 0), 0);
  EXPECT_EQ(gfxErrorText(), "Library already initialized");
}

TEST_F(KitStart, is_never_started_on_a_reset_pc_whatever_it_was_before) {
  ASSERT_EQ(gfxInit(3, 0, 0), 0);
  gfxInitVga();
  EXPECT_EQ(gfxInit(3, 0, 0), 4);
  gfx::resetPcAndKit({.emsPages = 12});
  EXPECT_FALSE(gfxIsInitialised());
  EXPECT_EQ(gfxErrorText(), "Operation successful");
  gfxClose();  // nothing to close: the mode the reset PC starts in stays
  EXPECT_EQ(pc::machine().mode(), pc::VideoMode::startupText);
  EXPECT_EQ(gfxInit(3, 0, 0), 0) << "the new PC's pages are all free";
}

TEST_F(KitStart, clears_every_byte_of_new_layers) {
  ASSERT_EQ(gfxInit(3, 0, 0), 0);
  gfxPset(1, 100, 100, 15);
  gfxClose();
  ASSERT_EQ(gfxInit(3, 0, 0), 0);
  for (int offset = 0; offset < 65536; ++offset) ASSERT_EQ(gfxPoint(1, offset, 0), 0);
}

TEST_F(KitStart, closes_safely_in_every_state_and_sets_text_mode_only_after_vga) {
  auto& pc = pc::machine();
  pc.setMode(pc::VideoMode::console);
  gfxClose();  // never started
  EXPECT_EQ(pc.mode(), pc::VideoMode::console);

  ASSERT_EQ(gfxInit(3, 0, 0), 0);
  EXPECT_TRUE(pc.hasMouseHandler());
  gfxClose();  // started, no 320x200 mode
  EXPECT_EQ(pc.mode(), pc::VideoMode::console);
  EXPECT_FALSE(pc.hasMouseHandler());
  EXPECT_EQ(pc.ems().freePages(), pc.ems().totalPages());
  EXPECT_EQ(pc.ems().handlesInUse(), 0);

  ASSERT_EQ(gfxInit(3, 0, 0), 0);
  gfxInitVga();
  EXPECT_EQ(pc.mode(), pc::VideoMode::mode13h);
  gfxClose();
  EXPECT_EQ(pc.mode(), pc::VideoMode::text3);
  EXPECT_FALSE(gfxIsInitialised());
  gfxClose();  // twice
  EXPECT_EQ(pc.mode(), pc::VideoMode::text3);
  // Layers are gone after the close.
  gfxPset(1, 0, 0, 15);
  EXPECT_EQ(gfxPoint(1, 0, 0), 0);
}

TEST_F(KitStart, draws_nothing_on_layers_that_do_not_exist) {
  ASSERT_EQ(gfxInit(1, 0, 0), 0);
  gfxPset(2, 0, 0, 15);
  gfxPrint(3, "A", 0, 0, 15);
  gfxCopyLayer(1, 2);
  gfxCopyBlock(1, 0, 0, 5, 5, 2, 0, 0);
  EXPECT_EQ(gfxPoint(2, 0, 0), 0);
  EXPECT_EQ(gfxPoint(-1, 0, 0), 0);
}

}  // namespace
