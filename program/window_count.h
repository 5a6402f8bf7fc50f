#pragma once
// Counting a sample window, inline where it is counted: the walk counts one at every block.

#include <cstdint>

#include "gfx/gfx.h"
#include "pc/machine.h"
#include "program/state.h"

namespace program::window_count {

constexpr int layerMask = 0xFFFF;

// Any window, on any layer: a missing layer reads 0 everywhere, all paper.
inline int paperInAnyWindow(const std::uint8_t* pixels, int x, int y, int q) {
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
// The side is a constant, one copy for each quality, so that the loops unroll.
template <int q>
int paperInInnerWindow(const std::uint8_t* window) {
  int ink = 0;
  for (int r = 0; r <= q; ++r, window += pc::Machine::mode13hWidth) {
    for (int k = 0; k <= q; ++k) ink += window[k] != paper ? 1 : 0;
  }
  return (q + 1) * (q + 1) - ink;
}

// A window inside the layer's bytes of a side the walk knows goes the quick way; any other
// the way that follows the kit's addressing.
[[gnu::always_inline]] inline int paperInWindow(const std::uint8_t* pixels, int x, int y, int q) {
  const int first = pc::Machine::mode13hWidth * y + x;
  if (pixels && first >= 0 && first + (pc::Machine::mode13hWidth + 1) * q <= layerMask) {
    const std::uint8_t* window = pixels + first;
    switch (q) {
      case 0: return paperInInnerWindow<0>(window);
      case 1: return paperInInnerWindow<1>(window);
      case 2: return paperInInnerWindow<2>(window);
      case 3: return paperInInnerWindow<3>(window);
      case 4: return paperInInnerWindow<4>(window);
      case 5: return paperInInnerWindow<5>(window);
      case 6: return paperInInnerWindow<6>(window);
      case 7: return paperInInnerWindow<7>(window);
      case 8: return paperInInnerWindow<8>(window);
      default: break;
    }
  }
  return paperInAnyWindow(pixels, x, y, q);
}

// countSamples (program/sample_window.h); returns the paper count it stores.
[[gnu::always_inline]] inline int countWindow(int layer, int x, int y, int q) {
  State& s = state();
  const int paperCount = paperInWindow(gfxLayerPixels(layer), x, y, q);
  s.paperCount = static_cast<std::int16_t>(paperCount);
  s.inkCount = static_cast<std::int16_t>((q + 1) * (q + 1) - paperCount);
  return paperCount;
}

}  // namespace program::window_count
