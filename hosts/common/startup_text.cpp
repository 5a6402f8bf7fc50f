/*
 * Takes code page 437 text byte by byte, either into a UTF-8 string or onto a TextGrid. Both ways
 * single out the same control codes and show the rest as characters.
 */
#include "hosts/common/startup_text.h"

#include "pc/cp437.h"

namespace hosts {

std::string startupTextToUtf8(std::string_view cp437) {
  std::string out;
  out.reserve(cp437.size());
  for (const char c : cp437) {
    switch (c) {
      case '\a':
      case '\b':
      case '\t':
      case '\n':
      case '\r': out += c; break;
      case '\0':
        out += ' ';  // the PC shows code 0 as a blank cell
        break;
      // Where char is signed, codes from 0x80 up are negative until this cast.
      default: pc::appendUtf8(out, pc::cp437ToUnicode(static_cast<std::uint8_t>(c))); break;
    }
  }
  return out;
}

void typeStartupText(pc::TextGrid& grid, std::string_view cp437) {
  constexpr int tabStop = 8;
  for (const char c : cp437) {
    switch (c) {
      case '\a': break;
      case '\n': grid.newLine(); break;
      case '\r': grid.moveCursor(grid.cursorRow(), 0); break;
      case '\b': grid.moveCursor(grid.cursorRow(), grid.cursorColumn() - 1); break;
      case '\t': {
        // Always moves on: column 5 goes to 8, and column 8 to 16. On 80 columns, a tab from
        // column 72 gives 80 and starts a new row.
        const int next = (grid.cursorColumn() / tabStop + 1) * tabStop;
        if (next >= grid.columns()) {
          grid.newLine();
        } else {
          grid.moveCursor(grid.cursorRow(), next);
        }
        break;
      }
      case '\0': grid.put(' '); break;
      default: grid.put(static_cast<std::uint8_t>(c)); break;
    }
  }
}

}  // namespace hosts
