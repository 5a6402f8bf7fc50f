#include "hosts/terminal/text_view.h"

#include <algorithm>
#include <string>

#include "pc/cp437.h"

namespace hosts {
namespace {

// The first cell of a window of `shown` out of `total` that keeps `focus` in view, as far
// towards the start as that allows: text above the cursor is what was just written.
int windowStart(int total, int shown, int focus) {
  if (shown >= total) return 0;
  return std::clamp(focus - (shown - 1), 0, total - shown);
}

// Short enough for a narrow terminal: "rows 11-30, columns 37-76 of 80x30 shown".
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
  const int firstRow = fits ? 0 : 1;  // below the notice
  const int rows = std::min(grid.rows(), terminalRows - firstRow);
  const int columns = std::min(grid.columns(), terminalColumns);
  const int top = windowStart(grid.rows(), rows, grid.cursorRow());
  const int left = windowStart(grid.columns(), columns, grid.cursorColumn());
  if (!fits) view.cells.write(0, 0, notice(grid, top, rows, left, columns));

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
