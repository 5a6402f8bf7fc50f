// Whole-layer operations, single pixels and rows of pixels.
#include <algorithm>
#include <cstring>

#include "gfx/gfx.h"
#include "gfx/kit_state.h"

void gfxClearLayer(int layer) {
  std::uint8_t* bytes = gfx::layerBytes(layer);
  if (!bytes) return;
  if (layer == gfxScreenLayer) {
    std::memset(bytes, 0, gfxImageBytes);
    gfx::touchedAll(layer);
    gfx::drawn(layer);
    return;
  }
  // An off-screen layer is cleared where it was drawn on since its last clear; the coverage
  // probes clear one glyph's worth 250 times over.
  gfx::OffscreenLayer& cleared = gfx::kit().layers[static_cast<std::size_t>(layer - 1)];
  cleared.sinceCleared.drain([&](int top, int bottom, int left, int right) {
    const int width = pc::Machine::mode13hWidth;
    if (left == 0 && right == width - 1) {
      std::memset(bytes + width * top, 0, static_cast<std::size_t>(width * (bottom - top + 1)));
    } else {
      for (int y = top; y <= bottom; ++y) {
        std::memset(bytes + width * y + left, 0, static_cast<std::size_t>(right - left + 1));
      }
    }
    cleared.sinceShown.mark(top, bottom, left, right);
  });
}

// gfxCopyLayer but for the copy onto the screen of the layer it mirrors (gfx/inline_ops.h).
void gfx::copyLayerAnyWay(int source, int destination) {
  if (source == destination) return;
  gfx::KitState& k = gfx::kit();
  const std::uint8_t* from = gfx::layerBytes(source);
  std::uint8_t* to = gfx::layerBytes(destination);
  if (!from || !to) return;
  if (destination == gfxScreenLayer) {
    std::memcpy(to, from, gfxImageBytes);
    k.layers[static_cast<std::size_t>(source - 1)].sinceShown.forget();
    k.screenMirrors = source;
    gfx::drawn(destination);
    return;
  }

  // Between off-screen layers all 65,536 bytes go; from the screen only its image.
  std::memcpy(to, from, source == gfxScreenLayer ? gfxImageBytes : gfxLayerBytes);
  gfx::touchedAll(destination);
}

void gfxPset(int layer, int x, int y, int colour) {
  if (!gfx::insideClip(x, y)) return;
  std::uint8_t* bytes = gfx::layerBytes(layer);
  if (!bytes) return;
  bytes[gfx::pixelOffset(x, y)] = static_cast<std::uint8_t>(colour);
  gfx::touched(layer, x, y);
  gfx::drawn(layer);
}

void gfxPsetRow(int layer, int x, int y, const std::uint8_t* colours, int count) {
  if (layer == gfxScreenLayer) {
    // The screen tells its host of every pixel, as gfxPset does.
    for (int i = 0; i < count; ++i) gfxPset(layer, x + i, y, colours[i]);
    return;
  }
  if (y < 0 || y >= pc::Machine::mode13hHeight) return;
  const int first = std::max(x, 0);
  const int last = std::min(x + count - 1, pc::Machine::mode13hWidth - 1);
  if (first > last) return;
  std::uint8_t* bytes = gfx::layerBytes(layer);
  if (!bytes) return;
  std::memcpy(bytes + gfx::pixelOffset(first, y), colours + (first - x),
              static_cast<std::size_t>(last - first + 1));
  gfx::touchedSpan(layer, y, first, last);
}
