#include "program/atlas.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "gfx/gfx.h"
#include "pc/machine.h"
#include "program/sample_window.h"
#include "program/state.h"

namespace program {
namespace {

constexpr int cellSize = 8;
constexpr int lastMeasuredCode = 254;
constexpr int measuredCodes = 250;
// The probes are the short prelude to the walk, which is what the user came to watch.
constexpr double probesBuildTimeShare = 0.25;

// The text handed to the kit is the one character of the code. For code 0 that character is
// the NUL that ends a text, so nothing is drawn.
void printCode(int layer, int code, int x, int y) {
  const char character = static_cast<char>(code);
  gfxPrint(layer, std::string_view(&character, 1), x, y, ink);
}

// Tab, line feed, carriage return and the two cursor codes were left out of the measuring;
// like code 255 they keep coverage 0.
bool isMeasured(int code) { return code != 9 && code != 10 && code != 13 && code != 30 && code != 31; }

}  // namespace

void buildAtlas() {
  State& s = state();
  int x = 0;
  int y = 0;
  for (int c = 0; c < 256; ++c) {
    printCode(atlasLayer, c, x, y);
    s.atlasX[c] = static_cast<std::int16_t>(x);
    s.atlasY[c] = static_cast<std::int16_t>(y);
    x += cellSize;
    if (x == pc::Machine::mode13hWidth) {
      x = 0;
      y += cellSize;
    }
  }
}

void measureCoverage() {
  State& s = state();
  const int q = s.quality;
  pc::machine().expectUpdates(measuredCodes, probesBuildTimeShare);
  for (int c = 0; c <= lastMeasuredCode; ++c) {
    if (!isMeasured(c)) continue;
    gfxClearLayer(pictureLayer);
    printCode(pictureLayer, c, 0, 0);
    gfxCopyLayer(pictureLayer, gfxScreenLayer);
    countSamples(pictureLayer, 0, 0, q);
    // Whole percentages must come out exactly whole, which single precision gives and
    // double alone does not (7/25 * 100).
    s.coverage.set(static_cast<std::size_t>(c), static_cast<float>(inkPercent()));
  }
}

}  // namespace program
