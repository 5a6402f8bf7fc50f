/*
 * Paints the emulated machine's screen into an ARGB buffer with paintScreen and checks the
 * buffer's size and pixels in graphics, console and text modes. Each test sets a mode, fills
 * screen or text cells, paints, and only then reads the buffer, whose width and height come from
 * the paint. The machine is one shared object, so the fixture resets it before and after each
 * test.
 */
#include "hosts/common/screen_pixels.h"

#include <gtest/gtest.h>

#include "pc/fonts.h"

namespace {

constexpr std::uint32_t black = 0xFF000000u;
constexpr std::uint32_t white = 0xFFFFFFFFu;

class ScreenPixelsTest : public testing::Test {
 protected:
  void SetUp() override {
    machine.attach(nullptr);
    machine.reset();
  }
  void TearDown() override {
    // Some tests hide the cursor on the shared machine, so it is switched on again for whatever
    // runs next.
    machine.text().setCursorVisible(true);
    machine.reset();
  }

  // Rows are stored one after another at the painted width, so this is valid only after a paint
  // that gave the buffer a size.
  std::uint32_t at(int x, int y) const {
    return pixels.argb[static_cast<std::size_t>(y) * static_cast<std::size_t>(pixels.width) +
                       static_cast<std::size_t>(x)];
  }
  // Whether cell (row, column) shows exactly the glyph of `code`, ignoring the rows given.
  bool showsGlyph(int row, int column, std::uint8_t code, int skipFirst = 16, int skipLast = -1) const {
    const auto& font = pc::consoleFont8x16();
    for (int y = 0; y < 16; ++y) {
      // With the defaults 16 and -1 no row meets both conditions, so the whole glyph is compared.
      if (y >= skipFirst && y <= skipLast) continue;
      for (int x = 0; x < 8; ++x) {
        // A glyph takes 16 bytes, one per row, with the leftmost pixel in the highest bit: row 2
        // of 'A' (65) is byte 65 * 16 + 2 = 1042.
        const bool ink =
            (font[static_cast<std::size_t>(code) * 16 + static_cast<std::size_t>(y)] >> (7 - x)) & 1;
        if (at(column * 8 + x, row * 16 + y) != (ink ? white : black)) return false;
      }
    }
    return true;
  }

  pc::Machine& machine = pc::machine();
  hosts::ScreenPixels pixels;
};

TEST_F(ScreenPixelsTest, shows_graphics_through_the_palette) {
  machine.setMode(pc::VideoMode::mode13h);
  machine.screen()[0] = 1;
  // The last byte of the 320 by 200 screen, offset 63999, checks that both axes reach their end.
  machine.screen()[199 * 320 + 319] = 40;
  hosts::paintScreen(machine, pixels);
  ASSERT_EQ(pixels.width, 320);
  ASSERT_EQ(pixels.height, 200);
  const pc::Rgb blue = machine.palette()[1];
  const pc::Rgb last = machine.palette()[40];
  EXPECT_EQ(at(0, 0), 0xFF000000u | blue.r << 16 | blue.g << 8 | blue.b);
  EXPECT_EQ(at(319, 199), 0xFF000000u | last.r << 16 | last.g << 8 | last.b);
  EXPECT_EQ(at(1, 0), black);
}

TEST_F(ScreenPixelsTest, draws_console_text_in_the_8x16_font_white_on_black) {
  machine.setMode(pc::VideoMode::console);
  machine.text().set(2, 5, 'A');
  // Row 29, column 79 is the last cell: 480 / 16 = 30 rows and 640 / 8 = 80 columns.
  machine.text().set(29, 79, 0xDB);
  // A visible cursor would be drawn over a cell and spoil the glyph comparison.
  machine.text().setCursorVisible(false);
  hosts::paintScreen(machine, pixels);
  ASSERT_EQ(pixels.width, 640);
  ASSERT_EQ(pixels.height, 480);
  EXPECT_TRUE(showsGlyph(2, 5, 'A'));
  EXPECT_TRUE(showsGlyph(29, 79, 0xDB));
  EXPECT_TRUE(showsGlyph(0, 0, ' '));
}

TEST_F(ScreenPixelsTest, draws_the_text_screen_at_80_by_25_cells) {
  machine.setMode(pc::VideoMode::text3);
  machine.text().set(0, 0, 'M');
  machine.text().set(24, 79, 'Z');
  machine.text().setCursorVisible(false);
  hosts::paintScreen(machine, pixels);
  ASSERT_EQ(pixels.width, 640);
  ASSERT_EQ(pixels.height, 400);
  EXPECT_TRUE(showsGlyph(0, 0, 'M'));
  EXPECT_TRUE(showsGlyph(24, 79, 'Z'));
  EXPECT_TRUE(showsGlyph(12, 40, ' '));
}

TEST_F(ScreenPixelsTest, underlines_the_cell_at_the_cursor) {
  machine.setMode(pc::VideoMode::console);
  machine.text().set(3, 7, 'x');
  machine.text().moveCursor(3, 7);
  machine.text().setCursorVisible(true);
  hosts::paintScreen(machine, pixels);
  for (int y = hosts::underlineCursorFirstRow; y <= hosts::underlineCursorLastRow; ++y) {
    for (int x = 0; x < 8; ++x) EXPECT_EQ(at(7 * 8 + x, 3 * 16 + y), white) << x << "," << y;
  }
  // The cursor may cover only its own rows, so the rest of the 'x' and the neighbouring cell must
  // be unchanged.
  EXPECT_TRUE(showsGlyph(3, 7, 'x', hosts::underlineCursorFirstRow, hosts::underlineCursorLastRow));
  EXPECT_TRUE(showsGlyph(3, 8, ' '));
}

TEST_F(ScreenPixelsTest, fills_the_cell_with_a_block_cursor) {
  machine.setMode(pc::VideoMode::console);
  machine.text().moveCursor(0, 0);
  machine.text().setCursorVisible(true);
  machine.text().setCursorShape(pc::CursorShape::block);
  hosts::paintScreen(machine, pixels);
  EXPECT_TRUE(showsGlyph(0, 0, 0xDB)) << "a full block looks like the block cursor";
}

TEST_F(ScreenPixelsTest, shows_nothing_of_the_start_up_text_mode) {
  // No mode is set after the fixture's reset, and painting in that state must give an empty
  // buffer.
  hosts::paintScreen(machine, pixels);
  EXPECT_EQ(pixels.width, 0);
  EXPECT_EQ(pixels.height, 0);
}

}  // namespace
