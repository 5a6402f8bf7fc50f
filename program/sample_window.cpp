#include "program/sample_window.h"

#include <cstdint>

#include "gfx/gfx.h"
#include "program/state.h"

namespace program {

void countSamples(int layer, int x, int y, int q) {
  State& s = state();
  // A row at a time from the layer's bytes; a missing layer reads 0 everywhere, all paper.
  const std::uint8_t* pixels = gfxLayerPixels(layer);
  int paperCount = 0;
  for (int r = 0; r <= q; ++r) {
    const int row = pc::Machine::mode13hWidth * (y + r) + x;
    for (int k = 0; k <= q; ++k) {
      if (!pixels || pixels[(row + k) & 0xFFFF] == paper) ++paperCount;
    }
  }
  s.paperCount = static_cast<std::int16_t>(paperCount);
  s.inkCount = static_cast<std::int16_t>((q + 1) * (q + 1) - paperCount);
}

double inkPercent() {
  const State& s = state();
  if (s.paperCount == 0) return 100.0;
  // Divide first, then scale, in double: the order decides the last bit of the result.
  return static_cast<double>(s.inkCount) / static_cast<double>(s.paperCount + s.inkCount) * 100.0;
}

}  // namespace program
