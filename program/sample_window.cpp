#include "program/sample_window.h"

#include "program/state.h"
#include "program/window_count.h"

namespace program {

void countSamples(int layer, int x, int y, int q) { window_count::countWindow(layer, x, y, q); }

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
