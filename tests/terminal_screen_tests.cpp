// The terminal host's text output: drawing by difference, laying out the PC's text screens
// on terminals of any size.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "hosts/terminal/notice_lines.h"
#include "hosts/terminal/screen_writer.h"
#include "hosts/terminal/text_view.h"
#include "pc/cp437.h"
#include "pc/text_grid.h"

namespace {

// A terminal with autowrap off that understands cursor positioning and nothing else.
class FakeTerminal {
 public:
  // The grid starts blank and the cursor at the top left, the state a writer assumes after
  // cleared() with the same size.
  FakeTerminal(int columns, int rows) : cells(columns, rows) {}

  // Takes one whole escape sequence or one UTF-8 character off the front in each pass. The ASSERT
  // macros return from play() only, so after a failure the calling test goes on with a half-drawn
  // grid.
  void play(std::string_view bytes) {
    while (!bytes.empty()) {
      if (bytes.front() == '\x1b') {
        ASSERT_GE(bytes.size(), 3u);
        ASSERT_EQ(bytes[1], '[');
        // A sequence ends at its first byte from 0x40 to 0x7E; the digits and semicolons before it
        // lie below that range.
        std::size_t end = 2;
        while (end < bytes.size() && !(bytes[end] >= 0x40 && bytes[end] <= 0x7E)) ++end;
        ASSERT_LT(end, bytes.size());
        if (bytes[end] == 'H') {
          // Positions count from 1 and must carry both numbers: "3;5" gives row 2, column 4, while
          // an empty parameter would make std::stoi throw.
          const std::string parameters(bytes.substr(2, end - 2));
          const std::size_t semicolon = parameters.find(';');
          row = std::stoi(parameters.substr(0, semicolon)) - 1;
          column = std::stoi(parameters.substr(semicolon + 1)) - 1;
          ++positionings;
        }
        bytes.remove_prefix(end + 1);
        continue;
      }
      const std::optional<char32_t> c = pc::decodeUtf8(bytes);
      ASSERT_TRUE(c);
      ASSERT_LT(row, cells.rows());
      ASSERT_LT(column, cells.columns()) << "written past the last column";
      cells.set(row, column, *c);
      ++written;
      // Without autowrap the cursor stays in the last column, so a further character there
      // overwrites the same cell. Only a positioning can therefore put the cursor past the edge.
      if (column < cells.columns() - 1) ++column;
    }
  }

  hosts::CellGrid cells;
  int row = 0;
  int column = 0;
  // Counts blanks too, which lets the tests tell cells drawn as blanks from cells skipped.
  int written = 0;
  int positionings = 0;
};

std::u32string rowOf(const hosts::CellGrid& cells, int row) {
  std::u32string text;
  for (int c = 0; c < cells.columns(); ++c) text += cells.at(row, c);
  return text;
}

// Sizes are compared first, so that the row loop never reads a row that only one of the grids has.
bool sameCells(const hosts::CellGrid& a, const hosts::CellGrid& b) {
  if (a.columns() != b.columns() || a.rows() != b.rows()) return false;
  for (int r = 0; r < a.rows(); ++r) {
    if (rowOf(a, r) != rowOf(b, r)) return false;
  }
  return true;
}

// The writer is told of a cleared screen as large as the fake one, which is blank as well. "ab",
// "xyz" and the face make the six characters expected.
TEST(ScreenWriter, draws_a_whole_grid_on_a_cleared_screen) {
  hosts::CellGrid wanted(6, 3);
  wanted.write(0, 0, "ab");
  wanted.write(2, 3, "xyz");
  wanted.set(1, 1, U'\u263A');
  hosts::ScreenWriter writer;
  writer.cleared(6, 3);
  FakeTerminal terminal(6, 3);
  terminal.play(writer.update(wanted));
  EXPECT_TRUE(sameCells(terminal.cells, wanted));
  EXPECT_EQ(terminal.written, 6);  // blanks on a cleared screen are not written
}

// update() remembers what it returned: the same grid a second time yields nothing, and after two
// single changes only those two cells are sent, one of them in the bottom right corner.
TEST(ScreenWriter, writes_only_the_cells_that_changed) {
  hosts::CellGrid wanted(10, 4);
  wanted.write(1, 0, "hello");
  hosts::ScreenWriter writer;
  writer.cleared(10, 4);
  FakeTerminal terminal(10, 4);
  terminal.play(writer.update(wanted));
  EXPECT_EQ(writer.update(wanted), "");

  wanted.set(1, 4, U'!');
  wanted.set(3, 9, U'z');
  const int before = terminal.written;
  terminal.play(writer.update(wanted));
  EXPECT_EQ(terminal.written - before, 2);
  EXPECT_TRUE(sameCells(terminal.cells, wanted));
}

// The fake terminal moves one column for every character, so comparing cells would not show a
// missing positioning after the shade. The count does: one more than 2 would mean that the braille
// cell was distrusted too.
TEST(ScreenWriter, positions_the_cursor_again_after_a_character_that_may_be_wide) {
  hosts::CellGrid wanted(8, 1);
  wanted.set(0, 0, U'\u2591');  // light shade: two cells wide in some terminals
  wanted.set(0, 1, U'a');
  wanted.set(0, 2, U'\u2801');  // braille: one cell everywhere
  wanted.set(0, 3, U'b');
  hosts::ScreenWriter writer;
  writer.cleared(8, 1);
  FakeTerminal terminal(8, 1);
  terminal.play(writer.update(wanted));
  EXPECT_TRUE(sameCells(terminal.cells, wanted));
  EXPECT_EQ(terminal.positionings, 2);  // at the start, and after the shade
}

// Once forgotten, the screen may hold anything, so blanks have to be sent as well: all 3 x 2
// cells, though only three hold a letter.
TEST(ScreenWriter, draws_everything_again_after_forgetting_the_screen) {
  hosts::CellGrid wanted(3, 2);
  wanted.write(0, 0, "abc");
  hosts::ScreenWriter writer;
  writer.cleared(3, 2);
  (void)writer.update(wanted);
  writer.forget();
  FakeTerminal terminal(3, 2);
  terminal.play(writer.update(wanted));
  EXPECT_EQ(terminal.written, 6);
}

// Places each line by moving the cursor instead of with new lines, so 30 full lines fit without
// scrolling. The cursor is left after the last line; tests that depend on it move it themselves.
pc::TextGrid consoleWith(const std::vector<std::string>& lines) {
  pc::TextGrid grid(80, 30);
  for (std::size_t r = 0; r < lines.size(); ++r) {
    grid.moveCursor(static_cast<int>(r), 0);
    grid.write(lines[r]);
  }
  return grid;
}

// Characters outside ASCII become '?', and blanks at the end are dropped. For a blank row
// find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole row is erased.
std::string asciiRow(const hosts::CellGrid& cells, int row) {
  std::string text;
  for (int c = 0; c < cells.columns(); ++c)
    text += static_cast<char>(cells.at(row, c) < 0x80 ? cells.at(row, c) : '?');
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

// With room for all 80x30 there is no notice, so grid and view positions are the same. The view is
// still as wide as the terminal, 100 columns, and not as the grid.
TEST(TextView, shows_the_whole_grid_and_the_cursor_where_the_terminal_is_big_enough) {
  pc::TextGrid grid = consoleWith({"first", "second"});
  grid.set(0, 10, 0);     // code 0: a blank
  grid.set(0, 11, 0x01);  // the smiling face
  grid.moveCursor(1, 6);
  const hosts::TextView view = hosts::layoutText(grid, 100, 40);
  EXPECT_EQ(view.cells.columns(), 100);
  EXPECT_EQ(asciiRow(view.cells, 0).substr(0, 5), "first");
  EXPECT_EQ(view.cells.at(0, 10), U' ');
  EXPECT_EQ(view.cells.at(0, 11), U'\u263A');
  EXPECT_EQ(asciiRow(view.cells, 1), "second");
  ASSERT_TRUE(view.cursor);
  EXPECT_EQ(*view.cursor, (hosts::CellPosition{1, 6}));
}

// The terminal is exactly as large as the grid, so nothing but the grid's own setting can take the
// cursor away.
TEST(TextView, hides_the_cursor_when_the_grid_does) {
  pc::TextGrid grid = consoleWith({"x"});
  grid.setCursorVisible(false);
  EXPECT_FALSE(hosts::layoutText(grid, 80, 30).cursor);
}

// One of the 11 rows goes to the notice, and the 10 left end at the cursor's row: grid rows 10 to
// 19, counted from 1 in the notice as 11-20. The cursor lands on row 1 + 9 = 10.
TEST(TextView, says_so_and_shows_the_rows_up_to_the_cursor_where_the_terminal_is_too_short) {
  std::vector<std::string> lines;
  for (int r = 0; r < 20; ++r) lines.push_back("line " + std::to_string(r + 1));
  pc::TextGrid grid = consoleWith(lines);
  grid.moveCursor(19, 7);
  const hosts::TextView view = hosts::layoutText(grid, 80, 11);
  EXPECT_NE(asciiRow(view.cells, 0).find("rows 11-20 of 80x30 shown"), std::string::npos)
      << asciiRow(view.cells, 0);
  EXPECT_EQ(asciiRow(view.cells, 1), "line 11");
  EXPECT_EQ(asciiRow(view.cells, 10), "line 20");
  ASSERT_TRUE(view.cursor);
  EXPECT_EQ(*view.cursor, (hosts::CellPosition{10, 7}));
}

// A notice and 30 rows just fit in 31, so only columns are cut. The 40 shown end at the cursor: 36
// to 75, in the notice 37-76.
TEST(TextView, shows_the_columns_around_the_cursor_where_the_terminal_is_too_narrow) {
  pc::TextGrid grid = consoleWith({std::string(70, '.') + "0123456789"});
  grid.moveCursor(0, 75);
  const hosts::TextView view = hosts::layoutText(grid, 40, 31);
  EXPECT_NE(asciiRow(view.cells, 0).find("rows 1-30, columns 37-76 of 80x30 shown"), std::string::npos)
      << asciiRow(view.cells, 0);
  // View column 34 is grid column 36 + 34 = 70, where the digits begin; the six up to column 75
  // are visible.
  EXPECT_EQ(asciiRow(view.cells, 1).substr(34), "012345");
  ASSERT_TRUE(view.cursor);
  EXPECT_EQ(*view.cursor, (hosts::CellPosition{1, 39}));
}

// The notice's own height decides how many rows are left: its first line fills the 24 columns
// exactly, the rest takes a second line, and 12 - 2 = 10 rows remain for 21-30.
TEST(TextView, wraps_its_notice_where_one_line_cannot_hold_it) {
  std::vector<std::string> lines;
  for (int r = 0; r < 30; ++r) lines.push_back("line " + std::to_string(r + 1));
  pc::TextGrid grid = consoleWith(lines);
  grid.moveCursor(29, 0);
  const hosts::TextView view = hosts::layoutText(grid, 24, 12);
  EXPECT_EQ(asciiRow(view.cells, 0), "rows 21-30, columns 1-24");
  EXPECT_EQ(asciiRow(view.cells, 1), "of 80x30 shown");
  EXPECT_EQ(asciiRow(view.cells, 2), "line 21");
  EXPECT_EQ(asciiRow(view.cells, 11), "line 30");
  ASSERT_TRUE(view.cursor);
  EXPECT_EQ(*view.cursor, (hosts::CellPosition{11, 0}));
}

TEST(NoticeLines, break_at_blanks_and_cut_only_a_word_longer_than_a_line) {
  struct Case {
    const char* text;
    int columns;
    std::vector<std::string> lines;
  };
  // The first text is 24 characters long, so it fits at 24 and breaks at 23. A word of nine at
  // width 4 is cut into 4, 4 and 1, and the last piece shares its line with the next word: "9 b".
  // Empty text or no columns give no lines.
  const std::vector<Case> cases = {
      {"rows 1-30 of 80x30 shown", 80, {"rows 1-30 of 80x30 shown"}},
      {"rows 1-30 of 80x30 shown", 24, {"rows 1-30 of 80x30 shown"}},
      {"rows 1-30 of 80x30 shown", 23, {"rows 1-30 of 80x30", "shown"}},
      {"rows 1-30 of 80x30 shown", 5, {"rows", "1-30", "of", "80x30", "shown"}},
      {"a 123456789 b", 4, {"a", "1234", "5678", "9 b"}},
      {"", 40, {}},
      {"any", 0, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(hosts::wrapNotice(c.text, c.columns), c.lines) << c.columns;
}

// Zero columns and rows must give an empty view, with neither a notice nor a cursor, although the
// grid has text.
TEST(TextView, shows_nothing_on_a_terminal_without_cells) {
  const hosts::TextView view = hosts::layoutText(consoleWith({"x"}), 0, 0);
  EXPECT_EQ(view.cells.rows(), 0);
  EXPECT_FALSE(view.cursor);
}

}  // namespace
