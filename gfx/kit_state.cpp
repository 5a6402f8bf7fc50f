#include "gfx/kit_state.h"

namespace gfx {

// The kit lives in the PC's memory: a reset PC has a kit that was never started.
KitState& kit() {
  static KitState state;
  static std::uint64_t boot = 0;
  if (boot != pc::machine().boots()) {
    state = KitState{};
    boot = pc::machine().boots();
  }
  return state;
}

std::uint8_t* layerBytes(int layer) {
  if (layer == gfxScreenLayer) return pc::machine().screen();
  KitState& k = kit();
  if (!k.initialised || layer < 1 || layer > static_cast<int>(k.layers.size())) return nullptr;
  return k.layers[static_cast<std::size_t>(layer - 1)].bytes;
}

void touched(int layer, int x, int y) { touchedSpan(layer, y, x, x); }

void touchedSpan(int layer, int y, int first, int last) {
  KitState& k = kit();
  if (layer == gfxScreenLayer) {
    k.screenMirrors = -1;
  } else {
    k.layers[static_cast<std::size_t>(layer - 1)].sinceShown.mark(y, first, last);
  }
}

void touchedAll(int layer) {
  KitState& k = kit();
  if (layer == gfxScreenLayer) {
    k.screenMirrors = -1;
  } else {
    k.layers[static_cast<std::size_t>(layer - 1)].sinceShown.markAll();
  }
}

void drawn(int layer) {
  if (layer == gfxScreenLayer) pc::machine().screenChanged();
}

}  // namespace gfx
