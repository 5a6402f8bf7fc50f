/*
 * Replays output bytes on a grid of cells and returns the grid as text. The loop in
 * screenFromOutput hands escapes to controlSequence or skipString, lets carriage return and line
 * feed move the cursor, and puts printable bytes as whole UTF-8 characters. Both helpers move the
 * shared position `at` past what they consumed, so the loop goes on from there.
 */
#include "support/screen_from_output.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace support {
namespace {

bool introducesString(char c) { return c == 'P' || c == '_' || c == ']' || c == '^' || c == 'X'; }

// 0xE2 gives 3, for example. A stray continuation byte (0x80 to 0xBF) counts as one character.
std::size_t utf8Length(unsigned char lead) {
  if (lead >= 0xF0) return 4;
  if (lead >= 0xE0) return 3;
  if (lead >= 0xC0) return 2;
  return 1;
}

class Screen {
 public:
  Screen(int columns, int rows) : columns_(columns), rows_(rows) { clear(); }

  void clear() { cells_.assign(static_cast<std::size_t>(columns_ * rows_), " "); }
  void moveTo(int row, int column) {
    row_ = row;
    column_ = column;
  }
  void lineFeed() { ++row_; }
  void carriageReturn() { column_ = 0; }
  void put(std::string_view character) {
    if (row_ >= 0 && row_ < rows_ && column_ >= 0 && column_ < columns_) {
      cells_[static_cast<std::size_t>(row_ * columns_ + column_)] = character;
    }
    // The column advances even when the character was dropped, so text starting left of the edge
    // and running over it does not pile up in the last cell.
    ++column_;
  }
  std::string text() const {
    std::string out;
    for (int r = 0; r < rows_; ++r) {
      for (int c = 0; c < columns_; ++c) out += cells_[static_cast<std::size_t>(r * columns_ + c)];
      out += '\n';
    }
    return out;
  }

 private:
  int columns_;
  int rows_;
  int row_ = 0;
  int column_ = 0;
  // Row by row; each cell is a string because one character may take several bytes.
  std::vector<std::string> cells_;
};

// A control sequence's final byte and parameters; `at` is just past its "ESC [".
void controlSequence(std::string_view output, std::size_t& at, Screen& screen) {
  const std::size_t start = at;
  while (at < output.size() && !(output[at] >= 0x40 && output[at] <= 0x7E)) ++at;
  if (at >= output.size()) return;
  const std::string parameters(output.substr(start, at - start));
  const char final = output[at++];
  if (final == 'H') {
    const std::size_t semicolon = parameters.find(';');
    // atoi stops at the semicolon: "12;40" gives row 12 and column 40, zero-based 11 and 39. A
    // missing number or 0 counts as 1.
    const int row = parameters.empty() ? 1 : std::atoi(parameters.c_str());
    const int column = semicolon == std::string::npos ? 1 : std::atoi(parameters.c_str() + semicolon + 1);
    screen.moveTo(std::max(row, 1) - 1, std::max(column, 1) - 1);
  } else if (final == 'J' && parameters == "2") {
    screen.clear();
  }
}

// Past the end of a terminal string: ST (ESC \), or BEL for an OSC.
void skipString(std::string_view output, std::size_t& at) {
  while (at < output.size()) {
    if (output[at] == '\a') {
      ++at;
      return;
    }
    if (output[at] == '\x1b' && at + 1 < output.size() && output[at + 1] == '\\') {
      at += 2;
      return;
    }
    ++at;
  }
}

}  // namespace

std::string screenFromOutput(std::string_view output, int columns, int rows) {
  Screen screen(columns, rows);
  std::size_t at = 0;
  while (at < output.size()) {
    const auto byte = static_cast<unsigned char>(output[at]);
    // An escape as the very last byte fails this test and is passed over by the increment at the
    // loop's end.
    if (byte == 0x1b && at + 1 < output.size()) {
      const char kind = output[at + 1];
      at += 2;
      if (kind == '[') {
        controlSequence(output, at, screen);
      } else if (introducesString(kind)) {
        skipString(output, at);
      }
      continue;
    }
    if (byte == '\r') {
      screen.carriageReturn();
    } else if (byte == '\n') {
      screen.lineFeed();
    } else if (byte >= 0x20 && byte != 0x7F) {
      // A character cut off by the end of the output is taken as far as it goes.
      const std::size_t length = std::min(utf8Length(byte), output.size() - at);
      screen.put(output.substr(at, length));
      at += length;
      continue;
    }
    ++at;
  }
  return screen.text();
}

}  // namespace support
