#include "program/sample_window.h"

#include <cstdint>

#include "gfx/gfx.h"
#include "program/state.h"

namespace program {

void countSamples(int layer, int x, int y, int q) {
  State& s = state();
  s.paperCount = 0;
  s.inkCount = 0;
  for (int r = 0; r <= q; ++r) {
    for (int k = 0; k <= q; ++k) {
      if (gfxPoint(layer, x + k, y + r) == paper) {
        ++s.paperCount;
      } else {
        ++s.inkCount;
      }
    }
  }
}

double inkPercent() {
  const State& s = state();
  if (s.paperCount == 0) return 100.0;
  // Divide first, then scale, in double: the order decides the last bit of the result.
  return static_cast<double>(s.inkCount) / static_cast<double>(s.paperCount + s.inkCount) * 100.0;
}

}  // namespace program
