#pragma once
// The 320x200 picture as the terminal shows it, `scale` terminal pixels to a PC pixel, cut
// into strips that each start at the top of a text row. Sixel draws from the cursor's row;
// kitty's protocol places an image at a cell, and Konsole keeps one image a cell, so two
// images that started in one cell would lose one. Each strip spans the fewest text rows that
// hold `leastScreenRows` rows of the screen, which bounds their count whatever the cell's
// height: at most 200 / leastScreenRows; and a whole number of `rowMultiple` pixel rows but
// for the last. Sixel's bands are six rows, and tmux draws a sixel image that ends inside
// one with a black line below it.

#include <vector>

namespace hosts {

struct PictureStrip {
  int textRow = 0;  // where it starts, from 0
  int top = 0;      // its first pixel row in the scaled picture
  int rows = 0;     // its pixel rows
  // The rows of the screen it shows, whole or in part.
  int firstScreenRow = 0;
  int lastScreenRow = 0;
  bool operator==(const PictureStrip&) const = default;
};

// Nothing where the scale or the cell height is not positive.
std::vector<PictureStrip> pictureStrips(int scale, int cellHeight, int leastScreenRows, int rowMultiple);

}  // namespace hosts
