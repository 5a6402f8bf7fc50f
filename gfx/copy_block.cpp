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
  // Only the part of the rectangle whose destination lies inside the clip box is visited, in
  // 64 bits so that no corner, however far out, overflows.
  const int left = static_cast<int>(std::max<long long>(0, x));
  const int right = static_cast<int>(std::min<long long>(width - 1, static_cast<long long>(x) + x2 - x1));
  const int top = static_cast<int>(std::max<long long>(0, y));
  const int bottom = static_cast<int>(std::min<long long>(height - 1, static_cast<long long>(y) + y2 - y1));
  if (left > right || top > bottom) return;

  // Changes are marked on the destination's own records, found once for the whole block.
  gfx::OffscreenLayer* marks =
      destination == gfxScreenLayer ? nullptr : &gfx::kit().layers[static_cast<std::size_t>(destination - 1)];
  std::uint8_t* const to = gfx::layerBytes(destination);
  bool anyDrawn = false;
  for (int row = top; row <= bottom; ++row) {
    // Inside the clip box a destination row never wraps; the source row may. Its offset is
    // worked out modulo 2^32, which keeps it right modulo 65,536.
    const unsigned fromRow =
        static_cast<unsigned>(width) *
            (static_cast<unsigned>(y1) + static_cast<unsigned>(row) - static_cast<unsigned>(y)) +
        static_cast<unsigned>(x1) - static_cast<unsigned>(x);
    std::uint8_t* const toRow = to + width * row;
    bool rowDrawn = false;
    for (int column = left; column <= right; ++column) {
      const std::uint8_t colour = from[(fromRow + static_cast<unsigned>(column)) & 0xFFFF];
      if (colour == 0) continue;
      toRow[column] = colour;
      rowDrawn = true;
    }
    if (!rowDrawn) continue;
    anyDrawn = true;
    if (!marks) continue;
    marks->sinceShown.mark(row, row, left, right);
    marks->sinceCleared.mark(row, row, left, right);
  }
  if (!anyDrawn) return;
  if (!marks) gfx::touchedAll(gfxScreenLayer);  // the screen no longer mirrors a layer
  gfx::drawn(destination);
}

}  // namespace gfx
