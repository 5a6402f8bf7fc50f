/*
 * Checks where the grid's cursor goes when text fills a row, at new lines, at the bottom and after
 * a resize. The cursor wraps as soon as the last column is written, without waiting for another
 * character, and the expected rows follow from that.
 */
#include <gtest/gtest.h>

#include <string>

#include "pc/text_grid.h"

namespace {

// A blank row becomes an empty string, as npos + 1 is 0.
std::string trimmedRow(const pc::TextGrid& grid, int r) {
  std::string row(grid.row(r));
  row.erase(row.find_last_not_of(' ') + 1);
  return row;
}

TEST(TextGrid, wraps_at_column_80_onto_the_next_row) {
  pc::TextGrid grid(80, 30);
  grid.write(std::string(79, 'a'));
  EXPECT_EQ(grid.cursorColumn(), 79);
  grid.write("bc");
  EXPECT_EQ(grid.at(0, 79), 'b');
  EXPECT_EQ(grid.at(1, 0), 'c');
  EXPECT_EQ(grid.cursorRow(), 1);
  EXPECT_EQ(grid.cursorColumn(), 1);
}

// The new line is not swallowed after a wrap, so row 1 stays blank.
TEST(TextGrid, moves_on_with_every_new_line_also_from_column_1) {
  pc::TextGrid grid(80, 30);
  grid.write(std::string(80, 'x'));  // the cursor wrapped to column 1 of row 2
  EXPECT_EQ(grid.cursorRow(), 1);
  grid.newLine();
  EXPECT_EQ(grid.cursorRow(), 2);
  EXPECT_EQ(grid.cursorColumn(), 0);
  grid.newLine();
  EXPECT_EQ(grid.cursorRow(), 3);
}

TEST(TextGrid, scrolls_up_one_row_at_the_bottom) {
  pc::TextGrid grid(80, 30);
  for (int r = 0; r < 30; ++r) {
    grid.write("row " + std::to_string(r));
    grid.newLine();
  }
  // Thirty lines with a new line each: the first has scrolled away.
  EXPECT_EQ(trimmedRow(grid, 0), "row 1");
  EXPECT_EQ(trimmedRow(grid, 28), "row 29");
  EXPECT_EQ(trimmedRow(grid, 29), "");
  EXPECT_EQ(grid.cursorRow(), 29);
  // Text reaching the last column of the last row scrolls too.
  grid.write(std::string(81, 'z'));
  // Eighty of the characters fill the blank bottom row, the wrap scrolls them up to row 28, and
  // the last one starts row 29.
  EXPECT_EQ(trimmedRow(grid, 28), std::string(80, 'z'));
  EXPECT_EQ(trimmedRow(grid, 29), "z");
}

TEST(TextGrid, starts_cleared_with_the_cursor_at_the_top_left_after_a_resize) {
  pc::TextGrid grid(80, 30);
  grid.write("hello");
  grid.resize(80, 25);
  EXPECT_EQ(grid.rows(), 25);
  EXPECT_EQ(trimmedRow(grid, 0), "");
  EXPECT_EQ(grid.cursorRow(), 0);
  EXPECT_EQ(grid.cursorColumn(), 0);
}

}  // namespace
