#pragma once
// Draws a CellGrid on the terminal by difference: it keeps what it drew last and emits only
// the cells that changed, with cursor positioning between runs of them. It assumes autowrap
// is off, and after writing the last column, or a character that a terminal might show two
// cells wide, it positions the cursor afresh rather than trust where the terminal left it.

#include <string>

#include "hosts/terminal/cell_grid.h"

namespace hosts {

class ScreenWriter {
 public:
  // The screen was cleared to blanks at this size; the next update starts from there.
  void cleared(int columns, int rows);
  // The screen's content is unknown: the next update draws every cell.
  void forget();
  // Sequences that turn what was drawn into `wanted`, which must have the cleared size.
  std::string update(const CellGrid& wanted);

 private:
  CellGrid shown_;
  bool known_ = false;
};

// CUP: moves the cursor to a cell, both counted from 0.
void appendCursorTo(std::string& out, int row, int column);

}  // namespace hosts
