/*
 * Finds one strip height that meets both the cell grid and the row multiple, then cuts the scaled
 * picture by it from the top; the last strip takes what is left.
 */
#include "hosts/terminal/picture_strips.h"

#include <algorithm>

#include "pc/machine.h"

namespace hosts {

std::vector<PictureStrip> pictureStrips(int scale, int cellHeight, int leastScreenRows, int rowMultiple) {
  std::vector<PictureStrip> strips;
  if (scale <= 0 || cellHeight <= 0) return strips;
  const int height = pc::Machine::mode13hHeight * scale;
  const int leastRows = std::max(1, leastScreenRows) * scale;
  const int multiple = std::max(1, rowMultiple);
  // Rounded up to whole cells, then grown: 16 least rows, cells of 20 and a multiple of 6 go from
  // 1 text row to 3, as 60 is the first height divisible by 6.
  int textRows = (leastRows + cellHeight - 1) / cellHeight;
  while ((textRows * cellHeight) % multiple != 0) ++textRows;
  const int stripHeight = textRows * cellHeight;
  for (int top = 0, textRow = 0; top < height; top += stripHeight, textRow += textRows) {
    const int rows = std::min(stripHeight, height - top);
    strips.push_back(PictureStrip{textRow, top, rows, top / scale, (top + rows - 1) / scale});
  }
  return strips;
}

}  // namespace hosts
