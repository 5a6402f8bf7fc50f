// Block copies between layers, with colour 0 as the transparent colour.
#include <algorithm>

#include "gfx/gfx.h"
#include "gfx/kit_state.h"

void gfxCopyBlock(int source, int x1, int y1, int x2, int y2, int destination, int x, int y) {
  if (source == destination) return;
  const std::uint8_t* from = gfx::layerBytes(source);
  std::uint8_t* to = gfx::layerBytesToDraw(destination);
  if (!from || !to) return;
  // Only the part of the rectangle whose destination lies inside the clip box is visited.
  const int firstRow = std::max(0, -y);
  const int lastRow = std::min(y2 - y1, pc::Machine::mode13hHeight - 1 - y);
  const int firstColumn = std::max(0, -x);
  const int lastColumn = std::min(x2 - x1, pc::Machine::mode13hWidth - 1 - x);
  bool anyDrawn = false;
  for (int row = firstRow; row <= lastRow; ++row) {
    const int ty = y + row;
    // Inside the clip box a destination row never wraps; the source row may.
    const int toRow = pc::Machine::mode13hWidth * ty + x;
    const int fromRow = pc::Machine::mode13hWidth * (y1 + row) + x1;
    int first = pc::Machine::mode13hWidth;
    int last = -1;
    for (int column = firstColumn; column <= lastColumn; ++column) {
      const std::uint8_t colour = from[(fromRow + column) & 0xFFFF];
      if (colour == 0) continue;
      to[toRow + column] = colour;
      if (first > last) first = column;
      last = column;
    }
    if (last >= 0) {
      gfx::touchedSpan(destination, ty, x + first, x + last);
      anyDrawn = true;
    }
  }
  if (anyDrawn) gfx::drawn(destination);
}
