// Block copies between layers, with colour 0 as the transparent colour.
#include <algorithm>

#include "gfx/gfx.h"
#include "gfx/kit_state.h"

void gfxCopyBlock(int source, int x1, int y1, int x2, int y2, int destination, int x, int y) {
  if (source == destination) return;
  const std::uint8_t* from = gfx::layerBytes(source);
  std::uint8_t* to = gfx::layerBytes(destination);
  if (!from || !to) return;
  // Only the part of the rectangle whose destination lies inside the clip box is visited.
  const int firstRow = std::max(0, -y);
  const int lastRow = std::min(y2 - y1, pc::Machine::mode13hHeight - 1 - y);
  const int firstColumn = std::max(0, -x);
  const int lastColumn = std::min(x2 - x1, pc::Machine::mode13hWidth - 1 - x);
  bool anyDrawn = false;
  for (int row = firstRow; row <= lastRow; ++row) {
    const int ty = y + row;
    int first = pc::Machine::mode13hWidth;
    int last = -1;
    for (int column = firstColumn; column <= lastColumn; ++column) {
      const int tx = x + column;
      const std::uint8_t colour = from[gfx::pixelOffset(x1 + column, y1 + row)];
      if (colour == 0) continue;
      to[gfx::pixelOffset(tx, ty)] = colour;
      if (tx < first) first = tx;
      last = tx;
    }
    if (last >= 0) {
      gfx::touchedSpan(destination, ty, first, last);
      anyDrawn = true;
    }
  }
  if (anyDrawn) gfx::drawn(destination);
}
