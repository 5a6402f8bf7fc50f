#include "program/sample_window.h"

#include <cstdint>

#include "gfx/gfx.h"
#include "program/state.h"

namespace program {
namespace {

constexpr int layerMask = 0xFFFF;

// Any window, on any layer: a missing layer reads 0 everywhere, all paper.
int paperInAnyWindow(const std::uint8_t* pixels, int x, int y, int q) {
  int paperCount = 0;
  for (int r = 0; r <= q; ++r) {
    const int row = pc::Machine::mode13hWidth * (y + r) + x;
    for (int k = 0; k <= q; ++k) {
      if (!pixels || pixels[(row + k) & layerMask] == paper) ++paperCount;
    }
  }
  return paperCount;
}

// A window inside the layer's bytes, which the walk's windows all are: its rows read straight.
int paperInInnerWindow(const std::uint8_t* pixels, int first, int q) {
  int ink = 0;
  const std::uint8_t* const lastRow = pixels + first + pc::Machine::mode13hWidth * q;
  for (const std::uint8_t* row = pixels + first; row <= lastRow; row += pc::Machine::mode13hWidth) {
    for (int k = 0; k <= q; ++k) ink += row[k] != paper ? 1 : 0;
  }
  return (q + 1) * (q + 1) - ink;
}

}  // namespace

void countSamples(int layer, int x, int y, int q) {
  State& s = state();
  const std::uint8_t* pixels = gfxLayerPixels(layer);
  const int first = pc::Machine::mode13hWidth * y + x;
  const bool inner =
      pixels && q >= 0 && first >= 0 && first + (pc::Machine::mode13hWidth + 1) * q <= layerMask;
  const int paperCount = inner ? paperInInnerWindow(pixels, first, q) : paperInAnyWindow(pixels, x, y, q);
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
