#pragma once
// A text screen as the video BIOS keeps it: one code page 437 byte per cell, a cursor, and
// teletype output that wraps at the last column and scrolls at the last row.

#include <cstdint>
#include <string_view>
#include <vector>

namespace pc {

enum class CursorShape : std::uint8_t { underline, block };

class TextGrid {
 public:
  TextGrid(int columns = 80, int rows = 30);

  int columns() const { return columns_; }
  int rows() const { return rows_; }
  void resize(int columns, int rows);  // clears

  std::uint8_t at(int row, int column) const { return cells_[index(row, column)]; }
  void set(int row, int column, std::uint8_t code) { cells_[index(row, column)] = code; }
  std::string_view row(int r) const;

  int cursorRow() const { return cursorRow_; }
  int cursorColumn() const { return cursorColumn_; }
  void moveCursor(int row, int column);
  CursorShape cursorShape() const { return cursorShape_; }
  void setCursorShape(CursorShape shape) { cursorShape_ = shape; }
  bool cursorVisible() const { return cursorVisible_; }
  void setCursorVisible(bool visible) { cursorVisible_ = visible; }

  void clear();
  // Writes at the cursor and moves on; past the last column the cursor goes to the next row.
  void put(std::uint8_t code);
  void write(std::string_view cp437);
  // Column 1 of the next row, scrolling at the bottom; always moves on, also from column 1.
  void newLine();
  void scrollUp();

 private:
  std::size_t index(int row, int column) const {
    return static_cast<std::size_t>(row) * static_cast<std::size_t>(columns_) +
           static_cast<std::size_t>(column);
  }
  int columns_;
  int rows_;
  std::vector<std::uint8_t> cells_;
  int cursorRow_ = 0;
  int cursorColumn_ = 0;
  CursorShape cursorShape_ = CursorShape::underline;
  bool cursorVisible_ = true;
};

}  // namespace pc
