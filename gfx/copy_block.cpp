// Block copies between layers, with colour 0 as the transparent colour.
#include <algorithm>

#include "gfx/gfx.h"
#include "gfx/kit_state.h"

namespace {

constexpr int width = pc::Machine::mode13hWidth;
constexpr int height = pc::Machine::mode13hHeight;

// The walk's case, every block of it: a block wholly inside the clip box, from source bytes
// that do not wrap, onto the layer the screen mirrors, with room left in the log. It does
// what the general path does for such a block, without the clipping and wrapping. False,
// having done nothing, for any other block.
bool copyInnerBlockThrough(int source, int x1, int y1, int x2, int y2, int destination, int x, int y) {
  gfx::KitState& k = gfx::kit();
  if (destination != k.screenMirrors || source == destination || source == gfxScreenLayer) return false;
  const int columns = x2 - x1 + 1;
  const int rows = y2 - y1 + 1;
  const int fromFirst = width * y1 + x1;
  if (columns <= 0 || rows <= 0 || x < 0 || y < 0 || x + columns > width || y + rows > height ||
      fromFirst < 0 || fromFirst + width * (rows - 1) + columns - 1 > 0xFFFF) {
    return false;
  }
  const auto layerCount = k.layers.size();
  if (!k.initialised || source < 1 || static_cast<std::size_t>(source) > layerCount ||
      static_cast<std::size_t>(destination) > layerCount) {
    return false;
  }
  gfx::OffscreenLayer& marks = k.layers[static_cast<std::size_t>(destination - 1)];
  const auto pixels = static_cast<std::size_t>(columns * rows);
  if (!gfx::mayWriteThrough(marks) || k.writtenThroughCount + pixels > k.writtenThrough.size()) return false;

  pc::Machine& pc = pc::machine();
  pc.deferScreenWrite(gfx::finishCopyToScreen);
  std::uint8_t* const screen = pc.screenAsItStands();
  std::uint8_t* const to = marks.bytes;
  const std::uint8_t* from = k.layers[static_cast<std::size_t>(source - 1)].bytes + fromFirst;
  gfx::KitState::WrittenThrough* log = k.writtenThrough.data() + k.writtenThroughCount;
  gfx::KitState::WrittenThrough* const logStart = log;
  int toRow = width * y + x;
  for (int row = y; row < y + rows; ++row, from += width, toRow += width) {
    gfx::KitState::WrittenThrough* const rowStart = log;
    std::uint8_t* const toLine = to + toRow;
    std::uint8_t* const screenLine = screen + toRow;
    for (int column = 0; column < columns; ++column) {
      const std::uint8_t colour = from[column];
      if (colour == 0) continue;
      *log++ = {toRow + column, toLine[column]};
      toLine[column] = colour;
      screenLine[column] = colour;
    }
    if (log != rowStart) marks.sinceCleared.mark(row, x, x + columns - 1);
  }
  k.writtenThroughCount += static_cast<std::size_t>(log - logStart);
  return true;
}

// Any block: clipped to the box, its source read with wrap-around addressing. Kept out of
// line, so that the walk's blocks do not pay for its registers.
[[gnu::noinline]] void copyAnyBlock(int source, int x1, int y1, int x2, int y2, int destination, int x,
                                    int y) {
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
  const bool writeThrough = marks && destination == k.screenMirrors && gfx::mayWriteThrough(*marks) &&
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

}  // namespace

void gfxCopyBlock(int source, int x1, int y1, int x2, int y2, int destination, int x, int y) {
  if (!copyInnerBlockThrough(source, x1, y1, x2, y2, destination, x, y)) {
    copyAnyBlock(source, x1, y1, x2, y2, destination, x, y);
  }
}
