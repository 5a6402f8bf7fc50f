#pragma once
// The common case of the operations the walk makes at every block, inline where they are
// called: a pixel read, a block copied between two off-screen layers, and a layer copied onto
// the screen that already holds it but for what changed. Anything else goes the general way,
// out of line. Included by gfx.h, whose declarations these define.

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "gfx/kit_state.h"
#include "gfx/layout.h"
#include "pc/machine.h"

namespace gfx {

// The general ways (gfx/copy_block.cpp, gfx/layer_ops.cpp).
void copyAnyBlock(int source, int x1, int y1, int x2, int y2, int destination, int x, int y);
void copyLayerAnyWay(int source, int destination);

// A block wholly inside the clip box, from source bytes that do not wrap, between two
// off-screen layers: what the general way does for such a block, without its clipping and
// wrapping. False, having done nothing, for any other block.
inline bool copyInnerBlock(int source, int x1, int y1, int x2, int y2, int destination, int x, int y) {
  constexpr int width = pc::Machine::mode13hWidth;
  constexpr int height = pc::Machine::mode13hHeight;
  KitState& k = kit();
  if (source == destination || source < 1 || source > k.layerCount || destination < 1 ||
      destination > k.layerCount) {
    return false;
  }
  // Corners this near make no arithmetic below overflow.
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

  OffscreenLayer& changed = k.layers[static_cast<std::size_t>(destination - 1)];
  const std::uint8_t* from = k.layers[static_cast<std::size_t>(source - 1)].bytes + fromFirst;
  std::uint8_t* to = changed.bytes + width * y + x;
  std::uint8_t anyInk = 0;
  for (int row = 0; row <= lastRow; ++row, from += width, to += width) {
    for (int column = 0; column <= lastColumn; ++column) {
      const std::uint8_t colour = from[column];
      anyInk |= colour;
      if (colour != 0) to[column] = colour;
    }
  }
  if (anyInk == 0) return true;
  changed.sinceShown.mark(y, y + lastRow, x, x + lastColumn);
  changed.sinceCleared.mark(y, y + lastRow, x, x + lastColumn);
  return true;
}

// Brings the screen, which holds `shown` but for its changes since, up to date with it.
inline void copyChangesToScreen(OffscreenLayer& shown) {
  const std::uint8_t* from = shown.bytes;
  std::uint8_t* to = pc::machine().screen();
  shown.sinceShown.drain([&](int top, int bottom, int left, int right) {
    const int length = right - left + 1;
    for (int offset = pc::Machine::mode13hWidth * top + left; top <= bottom;
         ++top, offset += pc::Machine::mode13hWidth) {
      // The walk leaves a block of a few bytes a row, which a loop copies quicker than a call.
      if (length > 16) {
        std::memcpy(to + offset, from + offset, static_cast<std::size_t>(length));
        continue;
      }
      for (int i = offset; i < offset + length; ++i) to[i] = from[i];
    }
  });
}

}  // namespace gfx

inline int gfxPoint(int layer, int x, int y) {
  const std::uint8_t* bytes = gfx::layerBytes(layer);
  return bytes ? bytes[gfx::pixelOffset(x, y)] : 0;
}

inline void gfxCopyBlock(int source, int x1, int y1, int x2, int y2, int destination, int x, int y) {
  if (!gfx::copyInnerBlock(source, x1, y1, x2, y2, destination, x, y)) {
    gfx::copyAnyBlock(source, x1, y1, x2, y2, destination, x, y);
  }
}

inline void gfxCopyLayer(int source, int destination) {
  gfx::KitState& k = gfx::kit();
  if (destination == gfxScreenLayer && source > 0 && source == k.screenMirrors) {
    gfx::OffscreenLayer& shown = k.layers[static_cast<std::size_t>(source - 1)];
    if (!shown.sinceShown.all()) {
      gfx::copyChangesToScreen(shown);
      gfx::drawn(destination);
      return;
    }
  }
  gfx::copyLayerAnyWay(source, destination);
}

inline const std::uint8_t* gfxLayerPixels(int layer) { return gfx::layerBytes(layer); }
