/*
 * Types text into an 80x25 grid and checks the rows and cursor that result from control
 * characters, wrapping and scrolling.
 */
#include "hosts/common/startup_text.h"

#include <gtest/gtest.h>

#include <string>

#include "pc/text_grid.h"

namespace {

// On a blank row find_last_not_of gives npos, and adding 1 wraps it to 0, so the whole row is
// erased.
std::string rowOf(const pc::TextGrid& grid, int row) {
  std::string text(grid.row(row));
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

TEST(StartupScreen, takes_text_and_its_controls_as_a_terminal_shows_them) {
  pc::TextGrid grid(80, 25);
  hosts::typeStartupText(grid, "File does not exist\n");
  EXPECT_EQ(rowOf(grid, 0), "File does not exist");
  EXPECT_EQ(grid.cursorRow(), 1);
  EXPECT_EQ(grid.cursorColumn(), 0);

  // X overwrites a, the backspace lets Y overwrite X, and the tab moves from column 1 to 8 without
  // erasing b and c.
  hosts::typeStartupText(grid, "abc\rX\bY\tZ\a");
  EXPECT_EQ(rowOf(grid, 1), "Ybc     Z");
  // The explicit length keeps the NUL, which takes up one blank cell.
  hosts::typeStartupText(grid, std::string("\0\xDB", 2));
  EXPECT_EQ(rowOf(grid, 1), "Ybc     Z \xDB");
}

TEST(StartupScreen, scrolls_at_the_last_row_and_wraps_at_the_last_column) {
  pc::TextGrid grid(80, 25);
  for (int i = 0; i < 25; ++i) hosts::typeStartupText(grid, std::to_string(i) + "\n");
  EXPECT_EQ(rowOf(grid, 0), "1");
  EXPECT_EQ(rowOf(grid, 23), "24");
  hosts::typeStartupText(grid, std::string(81, 'w'));
  EXPECT_EQ(rowOf(grid, 23), std::string(80, 'w'));
  EXPECT_EQ(rowOf(grid, 24), "w");
}

}  // namespace
