#pragma once
// A text screen drawn as pixels: each cell's glyph from the 8x16 console font, colour 15 on
// colour 0, no cursor. What a text screen looks like with nothing blinking on it.

#include <cstdint>
#include <string>
#include <vector>

#include "pc/text_grid.h"

namespace hosts {

struct TextScreenImage {
  static constexpr int cellWidth = 8;
  static constexpr int cellHeight = 16;
  static constexpr std::uint8_t ink = 15;
  static constexpr std::uint8_t paper = 0;
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;  // row by row, one palette index a pixel
};

TextScreenImage renderTextScreen(const pc::TextGrid& grid);

// The rows as a reader sees them, in UTF-8, each ended by a line feed: code 0 shows as a
// blank, as on the PC, and blanks at the end of a row are dropped.
std::string textScreenRows(const pc::TextGrid& grid);

// The same picture at one bit a pixel, 1 for ink, eight pixels a byte with the leftmost in
// bit 7: each byte is a glyph row of the font as it stands, so nothing is drawn. Text
// screens have only the two colours, and a capture this size costs an eighth to compress.
struct TextScreenBits {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rows;  // row by row, width / 8 bytes a row
};

TextScreenBits renderTextScreenBits(const pc::TextGrid& grid);

}  // namespace hosts
