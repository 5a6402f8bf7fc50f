#pragma once
// What the kit keeps between its start and its shut-down.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "gfx/dirty_box.h"
#include "gfx/layout.h"
#include "pc/ems.h"
#include "pc/machine.h"

namespace gfx {

struct OffscreenLayer {
  pc::Ems::Handle handle = -1;
  std::uint8_t* bytes = nullptr;  // 65,536 bytes, four EMS pages
  // What changed since the screen last took the layer: a copy onto the screen copies that.
  DirtyBox sinceShown;
  // Where the image may hold anything but colour 0: the changes since it was last cleared.
  // A clear then costs what was drawn since, and so does showing the cleared layer.
  DirtyBox sinceCleared;
};

struct KitState {
  bool initialised = false;
  bool vgaSet = false;
  std::string lastError = "Operation successful";
  std::vector<OffscreenLayer> layers;  // layer n is layers[n - 1]
  int layerCount = 0;                  // layers.size(), which the walk's checks read at each block
  std::vector<pc::Ems::Handle> soundHandles;
  std::array<std::uint8_t, 256 * 8> font{};  // blank until the kit starts
  std::optional<pc::MouseState> mouse;       // the last state the handler recorded
  bool joystickPresent = false;
  // The off-screen layer whose image the screen holds, but for the changes in that layer's
  // sinceShown; -1 when the screen holds no layer's image.
  int screenMirrors = -1;
};

// Started afresh with the PC, by resetPcAndKit (gfx/reset.h).
extern KitState kitState;
inline KitState& kit() { return kitState; }

// Base address of a layer's bytes, or null for a layer that does not exist.
inline std::uint8_t* layerBytes(int layer) {
  if (layer == gfxScreenLayer) return pc::machine().screen();
  KitState& k = kit();
  // Layers exist only while the kit is started.
  if (layer < 1 || layer > k.layerCount) return nullptr;
  return k.layers[static_cast<std::size_t>(layer - 1)].bytes;
}
inline int pixelOffset(int x, int y) { return (pc::Machine::mode13hWidth * y + x) & 0xFFFF; }
inline bool insideClip(int x, int y) {
  return x >= 0 && x < pc::Machine::mode13hWidth && y >= 0 && y < pc::Machine::mode13hHeight;
}

// Records that a layer's image changed in columns first..last of row y (inside the clip
// box), or wholly. A change on the screen itself means it no longer mirrors any layer.
inline void touchedSpan(int layer, int y, int first, int last) {
  KitState& k = kit();
  if (layer == gfxScreenLayer) {
    k.screenMirrors = -1;
  } else {
    OffscreenLayer& changed = k.layers[static_cast<std::size_t>(layer - 1)];
    changed.sinceShown.mark(y, y, first, last);
    changed.sinceCleared.mark(y, y, first, last);
  }
}
inline void touched(int layer, int x, int y) { touchedSpan(layer, y, x, x); }
// The same for columns left..right of rows top..bottom.
inline void touchedBox(int layer, int top, int bottom, int left, int right) {
  KitState& k = kit();
  if (layer == gfxScreenLayer) {
    k.screenMirrors = -1;
  } else {
    OffscreenLayer& changed = k.layers[static_cast<std::size_t>(layer - 1)];
    changed.sinceShown.mark(top, bottom, left, right);
    changed.sinceCleared.mark(top, bottom, left, right);
  }
}
inline void touchedAll(int layer) {
  KitState& k = kit();
  if (layer == gfxScreenLayer) {
    k.screenMirrors = -1;
  } else {
    OffscreenLayer& changed = k.layers[static_cast<std::size_t>(layer - 1)];
    changed.sinceShown.markAll();
    changed.sinceCleared.markAll();
  }
}
// After drawing on a layer: the screen tells its host.
[[gnu::always_inline]] inline void drawn(int layer) {
  if (layer == gfxScreenLayer) pc::machine().screenChanged();
}

}  // namespace gfx
