#pragma once
// What the terminal host wants on the screen, one character a cell, row by row.

#include <cstddef>
#include <string_view>
#include <vector>

namespace hosts {

class CellGrid {
 public:
  CellGrid() = default;
  CellGrid(int columns, int rows)
      : columns_(columns),
        rows_(rows),
        cells_(static_cast<std::size_t>(columns > 0 && rows > 0 ? columns * rows : 0), U' ') {}

  int columns() const { return columns_; }
  int rows() const { return rows_; }
  char32_t at(int row, int column) const { return cells_[index(row, column)]; }
  void set(int row, int column, char32_t character) { cells_[index(row, column)] = character; }
  // ASCII text from `column` on, cut at the right edge.
  void write(int row, int column, std::string_view text);

 private:
  std::size_t index(int row, int column) const {
    return static_cast<std::size_t>(row) * static_cast<std::size_t>(columns_) +
           static_cast<std::size_t>(column);
  }
  int columns_ = 0;
  int rows_ = 0;
  std::vector<char32_t> cells_;
};

}  // namespace hosts
