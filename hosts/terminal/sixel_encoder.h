#pragma once
// Pictures of palette indices as DEC sixel graphics: one colour register per palette index
// used, six pixel rows to a band, runs of a repeated column packed with '!'. Pixels are
// drawn in their own colour, black included, and the background is left alone (P2 = 1), so
// that the part of the last band below the picture does not paint over the next text row.

#include <cstdint>
#include <string>
#include <vector>

#include "pc/palette.h"

namespace hosts {

inline constexpr int sixelBandRows = 6;

struct IndexedPicture {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;  // row by row, one palette index each
};

std::string encodeSixel(const IndexedPicture& picture, const pc::Palette& palette);

// The rows [firstRow, firstRow + rows) of a 320-wide picture of palette indices, each
// pixel made `scale` x `scale` pixels: one strip of the screen as the terminal shows it.
IndexedPicture scaledStrip(const std::uint8_t* screen, int width, int height, int scale, int firstRow,
                           int rows);

}  // namespace hosts
