/*
 * Renders a TextGrid as one byte per pixel, as packed bits, or as UTF-8 lines. Both pictures are
 * made one pixel row at a time across all columns, so the output pointer only moves forward
 * through a buffer sized beforehand.
 */
#include "hosts/common/text_screen_image.h"

#include "pc/cp437.h"
#include "pc/fonts.h"

namespace hosts {

TextScreenImage renderTextScreen(const pc::TextGrid& grid) {
  constexpr int cellWidth = TextScreenImage::cellWidth;
  constexpr int cellHeight = TextScreenImage::cellHeight;
  TextScreenImage image;
  image.width = grid.columns() * cellWidth;
  image.height = grid.rows() * cellHeight;
  image.pixels.resize(static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height));

  const auto& font = pc::consoleFont8x16();
  std::uint8_t* out = image.pixels.data();
  for (int y = 0; y < image.height; ++y) {
    // With cells 16 high, y = 35 is glyph row 3 of text row 2.
    const int row = y / cellHeight;
    const int glyphRow = y % cellHeight;
    for (int column = 0; column < grid.columns(); ++column) {
      const std::uint8_t code = grid.at(row, column);
      // Glyphs lie one after another by code, a byte per glyph row: at height 16, code 65 and
      // glyph row 3 give byte 1043.
      const std::uint8_t bits = font[static_cast<std::size_t>(code * cellHeight + glyphRow)];
      // Bit 7 is the leftmost pixel of the glyph row.
      for (int bit = 7; bit >= 0; --bit) {
        *out++ = (bits >> bit) & 1u ? TextScreenImage::ink : TextScreenImage::paper;
      }
    }
  }
  return image;
}

TextScreenBits renderTextScreenBits(const pc::TextGrid& grid) {
  constexpr int cellHeight = TextScreenImage::cellHeight;
  static_assert(TextScreenImage::cellWidth == 8, "one glyph row is one byte");
  TextScreenBits image;
  image.width = grid.columns() * TextScreenImage::cellWidth;
  image.height = grid.rows() * cellHeight;
  // One byte per cell and pixel row: 80 by 25 cells of height 16 take 80 * 400 = 32000 bytes.
  image.rows.resize(static_cast<std::size_t>(grid.columns()) * static_cast<std::size_t>(image.height));

  const auto& font = pc::consoleFont8x16();
  std::uint8_t* out = image.rows.data();
  for (int y = 0; y < image.height; ++y) {
    const int row = y / cellHeight;
    const int glyphRow = y % cellHeight;
    for (int column = 0; column < grid.columns(); ++column) {
      *out++ = font[static_cast<std::size_t>(grid.at(row, column) * cellHeight + glyphRow)];
    }
  }
  return image;
}

std::string textScreenRows(const pc::TextGrid& grid) {
  std::string text;
  for (int r = 0; r < grid.rows(); ++r) {
    std::string row(grid.row(r));
    for (char& c : row) {
      // Done before the trimming, so that zero codes at the end of a row go too.
      if (c == '\0') c = ' ';
    }
    // In a blank row the search gives npos, and adding 1 wraps to 0, so the whole row is erased.
    // Its newline is still added, which keeps one line per grid row.
    row.erase(row.find_last_not_of(' ') + 1);
    text += pc::cp437ToUtf8(row);
    text += '\n';
  }
  return text;
}

}  // namespace hosts
