#include "hosts/terminal/braille_picture.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "pc/palette.h"

namespace {

using Dots = std::array<std::array<bool, 2>, 4>;

constexpr std::uint8_t ink = 15;
constexpr std::uint8_t paper = 0;

std::vector<std::uint8_t> blankScreen() { return std::vector<std::uint8_t>(320 * 200, paper); }

TEST(BraillePicture, numbers_the_dots_as_unicode_does) {
  struct Case {
    const char* name;
    Dots dots;
    char32_t cell;
  };
  const std::vector<Case> cases = {
      {"no dot", Dots{}, U'\u2800'},
      {"top left (dot 1)", Dots{{{true, false}, {false, false}, {false, false}, {false, false}}}, U'\u2801'},
      {"top right (dot 4)", Dots{{{false, true}, {false, false}, {false, false}, {false, false}}}, U'\u2808'},
      {"third row left (dot 3)", Dots{{{false, false}, {false, false}, {true, false}, {false, false}}},
       U'\u2804'},
      {"bottom left (dot 7)", Dots{{{false, false}, {false, false}, {false, false}, {true, false}}},
       U'\u2840'},
      {"bottom right (dot 8)", Dots{{{false, false}, {false, false}, {false, false}, {false, true}}},
       U'\u2880'},
      {"left column (dots 1 2 3 7)", Dots{{{true, false}, {true, false}, {true, false}, {true, false}}},
       U'\u2847'},
      {"every dot", Dots{{{true, true}, {true, true}, {true, true}, {true, true}}}, U'\u28FF'},
  };
  for (const Case& c : cases) EXPECT_EQ(hosts::brailleCell(c.dots), c.cell) << c.name;
}

TEST(BraillePicture, calls_white_ink_and_black_dark_blue_and_dark_red_paper) {
  const hosts::InkColours colours = hosts::inkColours(pc::defaultVgaPalette());
  EXPECT_TRUE(colours[15]);  // white
  EXPECT_TRUE(colours[14]);  // yellow
  EXPECT_FALSE(colours[0]);  // black
  EXPECT_FALSE(colours[1]);  // dark blue
  EXPECT_FALSE(colours[4]);  // dark red
  EXPECT_FALSE(colours[8]);  // dark grey, a third of full brightness
}

TEST(BraillePicture, draws_one_pixel_a_dot_at_full_size) {
  std::vector<std::uint8_t> screen = blankScreen();
  // Pixel (3, 5): cell column 1, cell row 1, dot column 1, dot row 1 (dot 5).
  screen[5 * 320 + 3] = ink;
  // Pixel (318, 199): the last cell, its bottom left dot (dot 7).
  screen[199 * 320 + 318] = ink;
  const hosts::BrailleLayout layout = hosts::fitBraille(160, 50);
  ASSERT_FALSE(layout.scaled());
  hosts::CellGrid cells(160, 50);
  hosts::drawBraille(screen.data(), hosts::inkColours(pc::defaultVgaPalette()), layout, cells, 0, 0);
  EXPECT_EQ(cells.at(1, 1), U'\u2810');
  EXPECT_EQ(cells.at(49, 159), U'\u2840');
  EXPECT_EQ(cells.at(0, 0), U'\u2800');
  EXPECT_EQ(cells.at(1, 2), U'\u2800');
}

TEST(BraillePicture, places_the_picture_at_the_given_cell_and_cuts_it_at_the_grid) {
  std::vector<std::uint8_t> screen = blankScreen();
  screen[0] = ink;
  hosts::CellGrid cells(170, 52);
  hosts::drawBraille(screen.data(), hosts::inkColours(pc::defaultVgaPalette()), hosts::fitBraille(160, 50),
                     cells, 2, 15);
  EXPECT_EQ(cells.at(2, 15), U'\u2801');
  EXPECT_EQ(cells.at(0, 0), U' ');
  EXPECT_EQ(cells.at(51, 169), U'\u2800');  // the picture runs on past the grid's edge
}

TEST(BraillePicture, fits_a_smaller_terminal_by_one_factor_for_both_axes) {
  struct Case {
    int columns, rows;
    int expectedColumns, expectedRows;
  };
  const std::vector<Case> cases = {
      {200, 60, 160, 50},  // room enough: full size
      {80, 25, 80, 25},    // exactly half in both directions
      {80, 50, 80, 25},    // the width decides
      {160, 10, 32, 10},   // the height decides
  };
  for (const Case& c : cases) {
    const hosts::BrailleLayout layout = hosts::fitBraille(c.columns, c.rows);
    EXPECT_EQ(layout.columns, c.expectedColumns) << c.columns << "x" << c.rows;
    EXPECT_EQ(layout.rows, c.expectedRows) << c.columns << "x" << c.rows;
    EXPECT_LE(layout.columns, c.columns);
    EXPECT_LE(layout.rows, c.rows);
  }
}

TEST(BraillePicture, sets_a_scaled_dot_when_a_quarter_of_its_pixels_are_ink) {
  std::vector<std::uint8_t> screen = blankScreen();
  const hosts::BrailleLayout layout = hosts::fitBraille(80, 25);  // 2x2 pixels a dot
  ASSERT_DOUBLE_EQ(layout.pixelsPerDot, 2.0);
  // One of the four pixels of dot 1 of cell (0, 0): set. None of cell (0, 1): clear.
  screen[1 * 320 + 1] = ink;
  // Cell (0, 2) covers pixels 8 to 11; its dot 4 covers columns 10 and 11 of rows 0 and 1.
  screen[0 * 320 + 11] = ink;
  hosts::CellGrid cells(80, 25);
  hosts::drawBraille(screen.data(), hosts::inkColours(pc::defaultVgaPalette()), layout, cells, 0, 0);
  EXPECT_EQ(cells.at(0, 0), U'\u2801');
  EXPECT_EQ(cells.at(0, 1), U'\u2800');
  EXPECT_EQ(cells.at(0, 2), U'\u2808');
}

TEST(BraillePicture, leaves_a_scaled_dot_clear_below_a_quarter_of_ink) {
  std::vector<std::uint8_t> screen = blankScreen();
  const hosts::BrailleLayout layout = hosts::fitBraille(40, 12);  // 4 and a bit pixels a dot
  ASSERT_GT(layout.pixelsPerDot, 4.0);
  screen[0] = ink;  // 1 of at least 16 pixels
  hosts::CellGrid cells(40, 12);
  hosts::drawBraille(screen.data(), hosts::inkColours(pc::defaultVgaPalette()), layout, cells, 0, 0);
  EXPECT_EQ(cells.at(0, 0), U'\u2800');
}

// Below a scaled picture the notice is whole on a terminal of 80 columns and on one of 40.
TEST(BraillePicture, says_below_a_scaled_picture_that_it_is_scaled_in_lines_that_fit) {
  const std::string whole = "mosaiko: the picture is scaled down to fit; 160x50 cells show every pixel";
  const std::vector<std::uint8_t> screen(320 * 200, ink);
  for (const int columns : {80, 40}) {
    SCOPED_TRACE(columns);
    const hosts::CellGrid cells =
        hosts::brailleScreen(screen.data(), hosts::inkColours(pc::defaultVgaPalette()), columns, 24);
    // The notice's lines: the rows of text at the bottom.
    std::string notice;
    int noticeRows = 0;
    for (int row = 0; row < cells.rows(); ++row) {
      if (cells.at(row, 0) >= 0x80 || cells.at(row, 0) == U' ') continue;
      std::string line;
      for (int column = 0; column < cells.columns(); ++column)
        line += static_cast<char>(cells.at(row, column));
      line.erase(line.find_last_not_of(' ') + 1);
      notice += (notice.empty() ? "" : " ") + line;
      EXPECT_GE(row, cells.rows() - 2);
      ++noticeRows;
    }
    EXPECT_EQ(notice, whole);
    EXPECT_EQ(noticeRows, columns == 80 ? 1 : 2);
    EXPECT_EQ(cells.at(0, 0), U'\u28ff');  // above it the picture
  }
}

TEST(BraillePicture, says_nothing_where_the_picture_fits_at_full_size) {
  const std::vector<std::uint8_t> screen(320 * 200, ink);
  const hosts::CellGrid cells =
      hosts::brailleScreen(screen.data(), hosts::inkColours(pc::defaultVgaPalette()), 165, 54);
  for (int row = 50; row < 54; ++row) {
    for (int column = 0; column < 165; ++column)
      EXPECT_EQ(cells.at(row, column), U' ') << row << "," << column;
  }
  EXPECT_EQ(cells.at(49, 159), U'\u28ff');
}

}  // namespace
