/*
 * Keeps the cells row by row in one block of columns times rows bytes, so row views and scrolling
 * work on plain ranges. Text passes through put, which wraps by newLine, which scrolls on the last
 * row.
 */
#include "pc/text_grid.h"

#include <algorithm>

namespace pc {

TextGrid::TextGrid(int columns, int rows) : columns_(columns), rows_(rows) { clear(); }

void TextGrid::resize(int columns, int rows) {
  columns_ = columns;
  rows_ = rows;
  clear();
}

std::string_view TextGrid::row(int r) const {
  return {reinterpret_cast<const char*>(cells_.data()) + index(r, 0), static_cast<std::size_t>(columns_)};
}

void TextGrid::moveCursor(int row, int column) {
  cursorRow_ = std::clamp(row, 0, rows_ - 1);
  cursorColumn_ = std::clamp(column, 0, columns_ - 1);
}

void TextGrid::clear() {
  cells_.assign(static_cast<std::size_t>(columns_) * static_cast<std::size_t>(rows_), ' ');
  cursorRow_ = 0;
  cursorColumn_ = 0;
}

void TextGrid::put(std::uint8_t code) {
  set(cursorRow_, cursorColumn_, code);
  // Wraps at once: on an 80 by 30 grid, filling row 29, column 79 scrolls immediately and leaves
  // the cursor at row 29, column 0.
  if (++cursorColumn_ == columns_) newLine();
}

void TextGrid::write(std::string_view cp437) {
  for (char c : cp437) put(static_cast<std::uint8_t>(c));
}

void TextGrid::newLine() {
  cursorColumn_ = 0;
  if (cursorRow_ + 1 < rows_) {
    ++cursorRow_;
  } else {
    scrollUp();
  }
}

void TextGrid::scrollUp() {
  const auto width = static_cast<std::ptrdiff_t>(columns_);
  std::copy(cells_.begin() + width, cells_.end(), cells_.begin());
  std::fill(cells_.end() - width, cells_.end(), ' ');
}

}  // namespace pc
