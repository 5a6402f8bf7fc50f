#pragma once
// A text screen of the PC (the 80x30 console or the 80x25 text mode) laid out on a terminal
// of the given size: code page 437 shown as Unicode, code 0 as a blank. Where the terminal
// is smaller, the first row says so and the rest shows the part of the grid around the
// cursor, so that what is being typed stays in sight.

#include <optional>

#include "hosts/terminal/cell_grid.h"
#include "pc/text_grid.h"

namespace hosts {

struct CellPosition {
  int row = 0;
  int column = 0;
  bool operator==(const CellPosition&) const = default;
};

struct TextView {
  CellGrid cells;                      // the terminal's size
  std::optional<CellPosition> cursor;  // nothing when the cursor is hidden or out of view
};

TextView layoutText(const pc::TextGrid& grid, int terminalColumns, int terminalRows);

}  // namespace hosts
