#include "hosts/terminal/screen_writer.h"

#include "pc/cp437.h"

namespace hosts {
namespace {

// Braille cells are one cell wide everywhere; other non-ASCII characters may be East Asian
// "ambiguous" and take two cells in some terminals.
bool surelyOneCellWide(char32_t c) { return c < 0x7F || (c >= 0x2800 && c <= 0x28FF); }

char32_t printable(char32_t c) { return c < 0x20 || c == 0x7F ? U' ' : c; }

}  // namespace

void appendCursorTo(std::string& out, int row, int column) {
  out += "\x1b[";
  out += std::to_string(row + 1);
  out += ';';
  out += std::to_string(column + 1);
  out += 'H';
}

void ScreenWriter::cleared(int columns, int rows) {
  shown_ = CellGrid(columns, rows);
  known_ = true;
}

void ScreenWriter::forget() { known_ = false; }

std::string ScreenWriter::update(const CellGrid& wanted) {
  if (shown_.columns() != wanted.columns() || shown_.rows() != wanted.rows()) {
    shown_ = CellGrid(wanted.columns(), wanted.rows());
    known_ = false;
  }
  std::string out;
  int cursorRow = -1;  // where the terminal's cursor stands, -1 if not known
  int cursorColumn = -1;
  for (int r = 0; r < wanted.rows(); ++r) {
    for (int c = 0; c < wanted.columns(); ++c) {
      const char32_t character = printable(wanted.at(r, c));
      if (known_ && shown_.at(r, c) == character) continue;
      if (r != cursorRow || c != cursorColumn) appendCursorTo(out, r, c);
      pc::appendUtf8(out, character);
      shown_.set(r, c, character);
      cursorRow = r;
      cursorColumn = c + 1;
      if (cursorColumn >= wanted.columns() || !surelyOneCellWide(character)) cursorRow = -1;
    }
  }
  known_ = true;
  return out;
}

}  // namespace hosts
