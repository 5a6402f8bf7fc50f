// Block copies between layers, with colour 0 as the transparent colour.
#include <algorithm>

#include "gfx/gfx.h"
#include "gfx/kit_state.h"

void gfxCopyBlock(int source, int x1, int y1, int x2, int y2, int destination, int x, int y) {
  if (source == destination) return;
  const std::uint8_t* from = gfx::layerBytes(source);
  if (!from || !gfx::layerBytes(destination)) return;
  // Only the part of the rectangle whose destination lies inside the clip box is visited.
  const int firstRow = std::max(0, -y);
  const int lastRow = std::min(y2 - y1, pc::Machine::mode13hHeight - 1 - y);
  const int firstColumn = std::max(0, -x);
  const int lastColumn = std::min(x2 - x1, pc::Machine::mode13hWidth - 1 - x);
  if (firstRow > lastRow || firstColumn > lastColumn) return;

  gfx::KitState& k = gfx::kit();
  pc::Machine& pc = pc::machine();
  // Changes are marked on the destination's own records, found once for the whole block.
  gfx::OffscreenLayer* marks =
      destination == gfxScreenLayer ? nullptr : &k.layers[static_cast<std::size_t>(destination - 1)];
  // Onto the layer the screen mirrors, the block goes onto the screen too (see KitState).
  const auto pixels = static_cast<std::size_t>((lastRow - firstRow + 1) * (lastColumn - firstColumn + 1));
  const bool writeThrough = marks && destination == k.screenMirrors && !marks->sinceShown.all() &&
                            pixels <= k.writtenThrough.size();
  bool anyDrawn = false;
  if (writeThrough) {
    if (k.writtenThroughCount + pixels > k.writtenThrough.size()) pc.finishScreenWrite();
    pc.deferScreenWrite(gfx::finishCopyToScreen);
    std::uint8_t* const screen = pc.screenAsItStands();
    std::uint8_t* const to = marks->bytes;
    gfx::KitState::WrittenThrough* log = k.writtenThrough.data() + k.writtenThroughCount;
    gfx::KitState::WrittenThrough* const logStart = log;
    for (int row = firstRow; row <= lastRow; ++row) {
      // Inside the clip box a destination row never wraps; the source row may.
      const int toRow = pc::Machine::mode13hWidth * (y + row) + x;
      const int fromRow = pc::Machine::mode13hWidth * (y1 + row) + x1;
      gfx::KitState::WrittenThrough* const rowStart = log;
      for (int column = firstColumn; column <= lastColumn; ++column) {
        const std::uint8_t colour = from[(fromRow + column) & 0xFFFF];
        if (colour == 0) continue;
        const int at = toRow + column;
        *log++ = {at, to[at]};
        to[at] = colour;
        screen[at] = colour;
      }
      // The row's whole span is marked: a few bytes more to clear, one mark a row.
      if (log != rowStart) marks->sinceCleared.mark(y + row, x + firstColumn, x + lastColumn);
    }
    k.writtenThroughCount += static_cast<std::size_t>(log - logStart);
    anyDrawn = log != logStart;
  } else {
    std::uint8_t* const to = gfx::layerBytesToDraw(destination);
    for (int row = firstRow; row <= lastRow; ++row) {
      const int toRow = pc::Machine::mode13hWidth * (y + row) + x;
      const int fromRow = pc::Machine::mode13hWidth * (y1 + row) + x1;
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
      marks->sinceCleared.mark(y + row, x + firstColumn, x + lastColumn);
    }
  }
  if (!anyDrawn) return;
  if (!marks) gfx::touchedAll(gfxScreenLayer);  // the screen no longer mirrors a layer
  gfx::drawn(destination);
}
