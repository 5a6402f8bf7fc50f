#include "hosts/terminal/text_view.h"

#include <algorithm>
#include <string>
#include <vector>

#include "hosts/terminal/notice_lines.h"
#include "pc/cp437.h"

namespace hosts {
namespace {

// The first cell of a window of `shown` out of `total` that keeps `focus` in view, as far
// towards the start as that allows: text above the cursor is what was just written.
int windowStart(int total, int shown, int focus) {
  if (shown >= total) return 0;
  return std::clamp(focus - (shown - 1), 0, total - shown);
}

// "rows 11-30, columns 37-76 of 80x30 shown": one line in 40 columns, wrapped in fewer.
std::string notice(const pc::TextGrid& grid, int top, int rows, int left, int columns) {
  std::string text = "rows " + std::to_string(top + 1) + "-" + std::to_string(top + rows);
  if (columns < grid.columns()) {
    text += ", columns " + std::to_string(left + 1) + "-" + std::to_string(left + columns);
  }
  return text + " of " + std::to_string(grid.columns()) + "x" + std::to_string(grid.rows()) + " shown";
}

}  // namespace

TextView layoutText(const pc::TextGrid& grid, int terminalColumns, int terminalRows) {
  TextView view{CellGrid(std::max(0, terminalColumns), std::max(0, terminalRows)), std::nullopt};
  if (terminalColumns <= 0 || terminalRows <= 0) return view;

  const bool fits = terminalColumns >= grid.columns() && terminalRows >= grid.rows();
  const int columns = std::min(grid.columns(), terminalColumns);
  const int left = windowStart(grid.columns(), columns, grid.cursorColumn());
  const auto rowsBelow = [&](int noticeRows) {
    return std::max(0, std::min(grid.rows(), terminalRows - noticeRows));
  };
  const auto noticeAbove = [&](int rows) {
    return wrapNotice(notice(grid, windowStart(grid.rows(), rows, grid.cursorRow()), rows, left, columns),
                      terminalColumns);
  };
  // The notice says which rows it leaves. Laid out again for the lines it takes, its numbers
  // only get shorter, so that layout stands.
  int firstRow = 0;
  std::vector<std::string> lines;
  if (!fits) {
    lines = noticeAbove(rowsBelow(1));
    firstRow = std::min(terminalRows, static_cast<int>(lines.size()));
    if (firstRow > 1) lines = noticeAbove(rowsBelow(firstRow));
  }
  const int rows = rowsBelow(firstRow);
  const int top = windowStart(grid.rows(), rows, grid.cursorRow());
  for (int line = 0; line < firstRow && line < static_cast<int>(lines.size()); ++line) {
    view.cells.write(line, 0, lines[static_cast<std::size_t>(line)]);
  }

  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < columns; ++c) {
      const std::uint8_t code = grid.at(top + r, left + c);
      view.cells.set(firstRow + r, c, code == 0 ? U' ' : pc::cp437ToUnicode(code));
    }
  }
  const int cursorRow = grid.cursorRow() - top;
  const int cursorColumn = grid.cursorColumn() - left;
  if (grid.cursorVisible() && cursorRow >= 0 && cursorRow < rows && cursorColumn >= 0 &&
      cursorColumn < columns) {
    view.cursor = CellPosition{firstRow + cursorRow, cursorColumn};
  }
  return view;
}

}  // namespace hosts
