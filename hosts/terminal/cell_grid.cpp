/*
 * Writes one cell a byte and clips at the grid's edges itself, since set() checks no bounds.
 */
#include "hosts/terminal/cell_grid.h"

namespace hosts {

void CellGrid::write(int row, int column, std::string_view text) {
  if (row < 0 || row >= rows_) return;
  for (const char c : text) {
    if (column >= columns_) return;
    if (column >= 0) set(row, column, static_cast<unsigned char>(c));
    ++column;
  }
}

}  // namespace hosts
