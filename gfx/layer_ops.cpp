// Whole-layer operations and single pixels.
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
  if (cleared.sinceCleared.all()) {
    std::memset(bytes, 0, gfxImageBytes);
    cleared.sinceShown.markAll();
    cleared.sinceCleared.forget();
    return;
  }
  cleared.sinceCleared.drain([&](int offset, int length) {
    std::memset(bytes + offset, 0, static_cast<std::size_t>(length));
    const int y = offset / pc::Machine::mode13hWidth;
    const int first = offset % pc::Machine::mode13hWidth;
    cleared.sinceShown.mark(y, first, first + length - 1);
  });
}

void gfxCopyLayer(int source, int destination) {
  if (source == destination) return;
  const std::uint8_t* from = gfx::layerBytes(source);
  std::uint8_t* to = gfx::layerBytes(destination);
  if (!from || !to) return;
  gfx::KitState& k = gfx::kit();

  if (destination == gfxScreenLayer) {
    // The screen needs only what changed on the source since it last took a copy of it.
    auto& sinceShown = k.layers[static_cast<std::size_t>(source - 1)].sinceShown;
    if (k.screenMirrors != source || sinceShown.all()) {
      std::memcpy(to, from, gfxImageBytes);
      sinceShown.drain([](int, int) {});
      k.screenMirrors = source;
    } else {
      sinceShown.drain([&](int offset, int length) {
        std::memcpy(to + offset, from + offset, static_cast<std::size_t>(length));
      });
    }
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

int gfxPoint(int layer, int x, int y) {
  const std::uint8_t* bytes = gfx::layerBytes(layer);
  return bytes ? bytes[gfx::pixelOffset(x, y)] : 0;
}
