#pragma once
// The common case of the operations the walk makes at every block, inline where they are
// called: a block copied onto the layer the screen mirrors, that layer copied onto the
// screen, and a layer's bytes to read. Anything else goes the general way, out of line.
// Included by gfx.h, whose declarations these define.

#include <cstddef>
#include <cstdint>

#include "gfx/kit_state.h"
#include "gfx/layout.h"
#include "pc/machine.h"

namespace gfx {

// The general ways (gfx/copy_block.cpp, gfx/layer_ops.cpp).
void copyAnyBlock(int source, int x1, int y1, int x2, int y2, int destination, int x, int y);
void copyLayerAnyWay(int source, int destination);

// Rows of a block written through: the layer and the screen take the block's colours but 0,
// and `before` the layer's bytes as they were. Inlined into the walk, whose block side is a
// constant, the loops unroll; no branch depends on the colours. Clang unrolls them whole by
// itself, and takes the count below as a factor instead, which keeps two short loops.
[[gnu::always_inline]] inline void writeRowsThrough(const std::uint8_t* from, std::uint8_t* to,
                                                    std::uint8_t* screen, std::uint8_t* before, int columns,
                                                    int rows) {
  constexpr int width = pc::Machine::mode13hWidth;
#if !defined(__clang__)
#pragma GCC unroll 9
#endif
  for (int row = 0; row < rows; ++row, from += width, to += width, screen += width, before += columns) {
#if !defined(__clang__)
#pragma GCC unroll 9
#endif
    for (int column = 0; column < columns; ++column) {
      const std::uint8_t colour = from[column];
      const std::uint8_t old = to[column];
      const std::uint8_t now = colour != 0 ? colour : old;
      before[column] = old;
      to[column] = now;
      screen[column] = now;
    }
  }
}

// The walk's case, every block of it: a block wholly inside the clip box, from source bytes
// that do not wrap, onto the layer the screen mirrors, with room left in the log. It does
// what the general way does for such a block, and writes it through to the screen as well
// (see KitState). False, having done nothing, for any other block.
[[gnu::always_inline]] inline bool copyInnerBlockThrough(int source, int x1, int y1, int x2, int y2,
                                                         int destination, int x, int y) {
  constexpr int width = pc::Machine::mode13hWidth;
  constexpr int height = pc::Machine::mode13hHeight;
  KitState& k = kit();
  if (destination != k.screenMirrors || destination < 1 || source == destination || source < 1 ||
      source > k.layerCount) {
    return false;
  }
  // Corners this near make no arithmetic below overflow. A compiler that knows the walk's
  // corners (16-bit coordinates, the far corner the near one plus the side) folds it all away.
  const auto near = [](int coordinate) { return static_cast<unsigned>(coordinate) + 65536u <= 131072u; };
  if (!near(x1) || !near(y1) || !near(x2) || !near(y2)) return false;
  const int lastColumn = x2 - x1;
  const int lastRow = y2 - y1;
  if (lastColumn < 0 || lastRow < 0 || x < 0 || y < 0 || x > width - 1 - lastColumn ||
      y > height - 1 - lastRow) {
    return false;
  }
  const int fromFirst = width * y1 + x1;
  if (fromFirst < 0 || fromFirst > 0xFFFF - (width * lastRow + lastColumn)) return false;
  const int across = lastColumn + 1;
  const int down = lastRow + 1;
  const auto pixels = static_cast<std::size_t>(across * down);
  if (k.writtenThroughCount == k.writtenThrough.size() ||
      k.writtenThroughBytes + pixels > k.writtenThroughBefore.size()) {
    return false;
  }
  OffscreenLayer& marks = k.layers[static_cast<std::size_t>(destination - 1)];
  if (!mayWriteThrough(marks)) return false;

  pc::Machine& pc = pc::machine();
  pc.deferScreenWrite(finishCopyToScreen);
  const int at = width * y + x;
  const std::uint8_t* const from = k.layers[static_cast<std::size_t>(source - 1)].bytes + fromFirst;
  std::uint8_t* const to = marks.bytes + at;
  std::uint8_t* const screen = pc.screenAsItStands() + at;
  std::uint8_t* const before = k.writtenThroughBefore.data() + k.writtenThroughBytes;
  writeRowsThrough(from, to, screen, before, across, down);
  k.writtenThrough[k.writtenThroughCount++] = {
      static_cast<std::uint16_t>(at), static_cast<std::uint16_t>(across), static_cast<std::uint16_t>(down)};
  k.writtenThroughBytes += pixels;
  // The block's whole box is marked, drawn or not: a few bytes more to clear.
  marks.sinceCleared.mark(y, y + down - 1, x, x + across - 1);
  return true;
}

}  // namespace gfx

[[gnu::always_inline]] inline void gfxCopyBlock(int source, int x1, int y1, int x2, int y2, int destination,
                                                int x, int y) {
  if (!gfx::copyInnerBlockThrough(source, x1, y1, x2, y2, destination, x, y)) {
    gfx::copyAnyBlock(source, x1, y1, x2, y2, destination, x, y);
  }
}

[[gnu::always_inline]] inline void gfxCopyLayer(int source, int destination) {
  gfx::KitState& k = gfx::kit();
  if (destination == gfxScreenLayer && source == k.screenMirrors && source > 0) {
    // The screen already holds the layer but for what changed since; that part is copied
    // when something is about to look at the screen, not at every copy.
    gfx::DirtyRows& sinceShown = k.layers[static_cast<std::size_t>(source - 1)].sinceShown;
    if (!sinceShown.all()) {
      k.forgetWrittenThrough();  // what was written through is now what the screen shows
      if (sinceShown.any()) pc::machine().deferScreenWrite(gfx::finishCopyToScreen);
      gfx::drawn(destination);
      return;
    }
  }
  gfx::copyLayerAnyWay(source, destination);
}

inline const std::uint8_t* gfxLayerPixels(int layer) { return gfx::layerBytes(layer); }
