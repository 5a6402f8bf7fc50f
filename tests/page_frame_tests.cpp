/*
 * Checks paintFrame, which turns the machine's current screen into an RGBA frame for a page, with
 * the text cursor and the screen's text kept beside the pixels. Graphics mode yields pixels alone;
 * text modes are compared with renderTextScreen, so both ways of showing a screen must agree.
 */
#include "hosts/web/page_frame.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "hosts/common/text_screen_image.h"

namespace {

class PageFrameTest : public testing::Test {
 protected:
  void SetUp() override {
    machine.attach(nullptr);
    machine.reset();
  }
  void TearDown() override {
    // The machine is shared between tests, so a block or hidden cursor is put back before the next
    // test sees it.
    machine.text().setCursorVisible(true);
    machine.text().setCursorShape(pc::CursorShape::underline);
    machine.reset();
  }

  pc::Machine& machine = pc::machine();
  hosts::PageFrame frame;
};

TEST_F(PageFrameTest, shows_mode_13h_through_the_palette_as_opaque_rgba) {
  ASSERT_TRUE(machine.setMode(pc::VideoMode::mode13h));
  machine.screen()[0] = 4;
  machine.screen()[pc::Machine::mode13hBytes - 1] = 15;
  hosts::paintFrame(machine, frame);
  ASSERT_EQ(frame.width, 320);
  ASSERT_EQ(frame.height, 200);
  const pc::Rgb red = machine.palette()[4];
  // Pixel 1 was never written and is black from the mode change, but its alpha must still be 0xFF.
  EXPECT_EQ((std::vector<std::uint8_t>(frame.rgba.begin(), frame.rgba.begin() + 8)),
            (std::vector<std::uint8_t>{red.r, red.g, red.b, 0xFF, 0, 0, 0, 0xFF}));
  // A pixel takes four bytes, so the last one's red byte is four from the end.
  EXPECT_EQ(frame.rgba[frame.rgba.size() - 4], machine.palette()[15].r);
  EXPECT_FALSE(frame.cursor.visible);
  EXPECT_TRUE(frame.text.empty());
}

TEST_F(PageFrameTest, shows_a_text_screen_as_the_capture_does_with_its_cursor_and_text_beside_it) {
  ASSERT_TRUE(machine.setMode(pc::VideoMode::console));
  // Four characters put the cursor in column 4, hence x = 4 * 8 = 32. Code 0x82 is é in code page
  // 437 and must come out as UTF-8 C3 A9.
  machine.text().write("Hi \x82");
  hosts::paintFrame(machine, frame);
  const hosts::TextScreenImage image = hosts::renderTextScreen(machine.text());
  ASSERT_EQ(frame.width, image.width);
  ASSERT_EQ(frame.height, image.height);
  for (std::size_t i = 0; i < image.pixels.size(); ++i) {
    ASSERT_EQ(frame.rgba[4 * i], machine.palette()[image.pixels[i]].r) << "pixel " << i;
  }
  // The underline cursor behind the text, drawn by the page over the canvas.
  EXPECT_EQ(frame.cursor, (hosts::TextCursor{true, 4 * 8, 13, 8, 2}));
  EXPECT_EQ(frame.text.substr(0, frame.text.find('\n')), "Hi \xC3\xA9");
  // Every row ends in a line break, the last one included.
  EXPECT_EQ(std::count(frame.text.begin(), frame.text.end(), '\n'), pc::Machine::consoleRows);
}

TEST_F(PageFrameTest, shows_a_block_cursor_as_the_whole_cell_and_a_hidden_one_not_at_all) {
  ASSERT_TRUE(machine.setMode(pc::VideoMode::console));
  machine.text().moveCursor(2, 5);
  machine.text().setCursorShape(pc::CursorShape::block);
  hosts::paintFrame(machine, frame);
  // Row 2, column 5 of 8 by 16 cells starts at x = 40, y = 32.
  EXPECT_EQ(frame.cursor, (hosts::TextCursor{true, 5 * 8, 2 * 16, 8, 16}));
  machine.text().setCursorVisible(false);
  hosts::paintFrame(machine, frame);
  EXPECT_FALSE(frame.cursor.visible);
}

}  // namespace
