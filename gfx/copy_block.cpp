// Block copies between layers, with colour 0 as the transparent colour.
#include <algorithm>

#include "gfx/gfx.h"
#include "gfx/kit_state.h"

namespace gfx {

// Any block: clipped to the box, its source read with wrap-around addressing.
void copyAnyBlock(int source, int x1, int y1, int x2, int y2, int destination, int x, int y) {
  constexpr int width = pc::Machine::mode13hWidth;
  constexpr int height = pc::Machine::mode13hHeight;
  if (source == destination) return;
  const std::uint8_t* from = gfx::layerBytes(source);
  if (!from || !gfx::layerBytes(destination)) return;
  // Only the part of the rectangle whose destination lies inside the clip box is visited.
  const int firstRow = std::max(0, -y);
  const int lastRow = std::min(y2 - y1, height - 1 - y);
  const int firstColumn = std::max(0, -x);
  const int lastColumn = std::min(x2 - x1, width - 1 - x);
  if (firstRow > lastRow || firstColumn > lastColumn) return;

  // Changes are marked on the destination's own records, found once for the whole block.
  gfx::OffscreenLayer* marks =
      destination == gfxScreenLayer ? nullptr : &gfx::kit().layers[static_cast<std::size_t>(destination - 1)];
  std::uint8_t* const to = gfx::layerBytesToDraw(destination);
  bool anyDrawn = false;
  for (int row = firstRow; row <= lastRow; ++row) {
    // Inside the clip box a destination row never wraps; the source row may.
    const int toRow = width * (y + row) + x;
    const int fromRow = width * (y1 + row) + x1;
    bool rowDrawn = false;
    for (int column = firstColumn; column <= lastColumn; ++column) {
      const std::uint8_t colour = from[(fromRow + column) & 0xFFFF];
      if (colour == 0) continue;
      to[toRow + column] = colour;
      rowDrawn = true;
    }
    if (!rowDrawn) continue;
    anyDrawn = true;
    if (!marks) continue;
    marks->sinceShown.mark(y + row, x + firstColumn, x + lastColumn);
    marks->sinceCleared.mark(y + row, y + row, x + firstColumn, x + lastColumn);
  }
  if (!anyDrawn) return;
  if (!marks) gfx::touchedAll(gfxScreenLayer);  // the screen no longer mirrors a layer
  gfx::drawn(destination);
}

}  // namespace gfx
