#pragma once
// What the kit keeps between its start and its shut-down.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "gfx/dirty_box.h"
#include "gfx/dirty_rows.h"
#include "gfx/layout.h"
#include "pc/ems.h"
#include "pc/machine.h"

namespace gfx {

struct OffscreenLayer {
  pc::Ems::Handle handle = -1;
  std::uint8_t* bytes = nullptr;  // 65,536 bytes, four EMS pages
  DirtyRows sinceShown;           // changes the screen has not taken yet
  // Where the image may hold anything but colour 0: the changes since it was last cleared.
  // A clear then costs what was drawn since, and so does showing the cleared layer.
  DirtyBox sinceCleared;
};

// At most this many blocks, and pixels, are written through before the screen is put right:
// the walk writes one block through between copies of the layer.
inline constexpr std::size_t maxWrittenThroughBlocks = 64;
inline constexpr std::size_t maxWrittenThroughBytes = 4096;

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
  // The off-screen layer whose image the screen holds, but for the changes in the layer's
  // sinceShown, if any. Those reach the screen when the PC finishes a deferred copy.
  int screenMirrors = -1;
  // A block copy onto the layer the screen mirrors writes the screen as well, so that the
  // copy of the layer that follows it costs nothing. Until that copy, whatever looks at the
  // screen must see the layer as it was: each block written through is kept, in the order
  // written, with the layer's bytes under it before.
  struct WrittenThrough {
    std::uint16_t offset = 0;  // of its top-left pixel
    std::uint16_t columns = 0;
    std::uint16_t rows = 0;
  };
  std::array<WrittenThrough, maxWrittenThroughBlocks> writtenThrough{};
  std::size_t writtenThroughCount = 0;
  std::array<std::uint8_t, maxWrittenThroughBytes> writtenThroughBefore{};  // row by row
  std::size_t writtenThroughBytes = 0;

  void forgetWrittenThrough() {
    writtenThroughCount = 0;
    writtenThroughBytes = 0;
  }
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
// Makes the deferred part of the screen's copy of the layer it mirrors (gfx/layer_ops.cpp).
void finishCopyToScreen();

// Whether a block copied onto the layer the screen mirrors may go onto the screen at once: only
// while every change the layer's sinceShown holds is owed to the screen by a copy still to be
// made. A change made after that copy was made must not reach the screen before the next.
[[gnu::always_inline]] inline bool mayWriteThrough(const OffscreenLayer& mirrored) {
  return !mirrored.sinceShown.all() &&
         (!mirrored.sinceShown.any() || pc::machine().screenWriteDeferred(finishCopyToScreen));
}

// The bytes of a layer about to be drawn on. A copy of it onto the screen that was left for
// later is made first, so that the screen gets the layer as it was when it was copied.
inline std::uint8_t* layerBytesToDraw(int layer) {
  if (layer != gfxScreenLayer && layer == kit().screenMirrors) pc::machine().finishScreenWrite();
  return layerBytes(layer);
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
    changed.sinceShown.mark(y, first, last);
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
    changed.sinceShown.markRows(top, bottom, left, right);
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
