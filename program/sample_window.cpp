#include "program/sample_window.h"

#include <cstdint>

#include "gfx/gfx.h"
#include "program/state.h"

namespace program {

void countSamples(int layer, int x, int y, int q) {
  int paperCount = 0;
  int inkCount = 0;
  for (int r = 0; r <= q; ++r) {
    for (int k = 0; k <= q; ++k) ++(gfxPoint(layer, x + k, y + r) == paper ? paperCount : inkCount);
  }
  State& s = state();
  s.paperCount = static_cast<std::int16_t>(paperCount);
  s.inkCount = static_cast<std::int16_t>(inkCount);
}

double inkShare(int inkCount, int paperCount) {
  if (paperCount == 0) return 100.0;
  // Divide first, then scale, in double: the order decides the last bit of the result.
  return static_cast<double>(inkCount) / static_cast<double>(paperCount + inkCount) * 100.0;
}

double inkPercent() {
  const State& s = state();
  return inkShare(s.inkCount, s.paperCount);
}

}  // namespace program
