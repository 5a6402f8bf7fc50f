#include "program/render.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "gfx/gfx.h"
#include "pc/machine.h"
#include "program/flow.h"
#include "program/sample_window.h"
#include "program/state.h"

namespace program {
namespace {

constexpr std::int16_t widestTolerance = 10;
constexpr std::int16_t noCandidate = -3;
constexpr int maxTarget = 100;
// The walk is shown over the whole build time.
constexpr double walkBuildTimeShare = 1.0;

using Coverage = std::array<float, 256>;

// True while the walk runs: it only reads the coverage table, so the table the choices were
// worked out for stays the table, and comparing it at each of the walk's blocks would cost
// more than the search it saves.
bool coverageFixed = false;

class CoverageFixedDuringWalk {
 public:
  CoverageFixedDuringWalk() { coverageFixed = true; }
  ~CoverageFixedDuringWalk() { coverageFixed = false; }
  CoverageFixedDuringWalk(const CoverageFixedDuringWalk&) = delete;
  CoverageFixedDuringWalk& operator=(const CoverageFixedDuringWalk&) = delete;
};

std::int16_t choiceFor(const Coverage& coverage, int target);

// Bands run bottom-up, q + 1 rows apart; within a band blocks are q apart, so the windows of
// neighbours share a column. A band ends only after a block at x > 320 would start.
// Kept out of line, away from the guard's destructor: where a compiler makes exceptions out
// of calls and landing pads (as emscripten's JavaScript exceptions do), every call inside the
// guard's scope would take that slow way, tens of thousands of times a walk.
[[gnu::noinline]] void visitBlocks(int q) {
  State& s = state();
  s.x = 0;
  s.y = static_cast<std::int16_t>(pc::Machine::mode13hHeight - q);
  do {
    measureBlock();
    placeGlyph();
    s.x = static_cast<std::int16_t>(s.x + q);
    if (s.x > pc::Machine::mode13hWidth) {
      s.x = 0;
      s.y = static_cast<std::int16_t>(s.y - (q + 1));
    }
  } while (s.y >= 0);
}

void walkBlocks(int q) {
  // Works the choices out for this table before the table is taken as fixed.
  choiceFor(state().coverage, 0);
  const CoverageFixedDuringWalk fixed;
  visitBlocks(q);
}

// The search proper: from a window of 10 points down to 1, each pass taking the highest code
// within the window, until a pass finds none. The result is the last pass's code, or
// noCandidate if even the widest window held none. The windows nest, so that is the highest
// code of the narrowest window that holds any, and one look at each code finds it. A code's
// narrowest window is about its distance from the target plus one; the comparison itself,
// which only grows more lenient with the window, settles the last point.
std::int16_t searchGlyph(const Coverage& coverage, int target) {
  std::int16_t found = noCandidate;
  int narrowest = widestTolerance + 1;
  for (int i = 0; i < 256; ++i) {
    // Compared exactly on the stored single-precision value, both sides strict.
    const double value = coverage[static_cast<std::size_t>(i)];
    const auto within = [&](int tolerance) {
      return value - tolerance < target && target < value + tolerance;
    };
    if (!within(widestTolerance)) continue;
    int window = std::clamp(static_cast<int>(std::fabs(value - target)) + 1, 1, int{widestTolerance});
    while (window < widestTolerance && !within(window)) ++window;
    while (window > 1 && within(window - 1)) --window;
    if (window <= narrowest) {
      narrowest = window;
      found = static_cast<std::int16_t>(i);
    }
  }
  return found;
}

// The result depends on nothing but the coverage table and the target, and the walk asks
// 32,100 times with one table and at most 101 targets. So the results are worked out once
// per table, which keeps the walk's cost in its screen updates instead of the search.
std::int16_t choiceFor(const Coverage& coverage, int target) {
  static Coverage knownTable{};
  static std::array<std::int16_t, maxTarget + 1> knownChoices{};
  static bool known = false;
  if (target < 0 || target > maxTarget) return searchGlyph(coverage, target);
  if (!known || (!coverageFixed && std::memcmp(knownTable.data(), coverage.data(), sizeof coverage) != 0)) {
    knownTable = coverage;
    for (int t = 0; t <= maxTarget; ++t) {
      knownChoices[static_cast<std::size_t>(t)] = searchGlyph(coverage, t);
    }
    known = true;
  }
  return knownChoices[static_cast<std::size_t>(target)];
}

}  // namespace

int blockCount(int q) {
  const int perBand = pc::Machine::mode13hWidth / q + 1;
  const int bands = (pc::Machine::mode13hHeight - q) / (q + 1) + 1;
  return perBand * bands;
}

void renderArt() {
  const int q = state().quality;
  gfxCopyLayer(pictureLayer, gfxScreenLayer);
  keyWait();
  pc::machine().expectUpdates(blockCount(q), walkBuildTimeShare);
  walkBlocks(q);
  keyWait();
  gfxClose();
  endStep();
}

void measureBlock() {
  State& s = state();
  countSamples(pictureLayer, s.x, s.y, s.quality);
  // Rounded to nearest, halfway to even: the default rounding mode, never changed here.
  s.target = static_cast<std::int16_t>(std::nearbyint(inkPercent()));
}

void findGlyph() {
  State& s = state();
  const std::int16_t choice = choiceFor(s.coverage, s.target);
  // Nothing within ten points: keep the last choice, even the previous block's.
  if (choice != noCandidate) s.glyphIndex = choice;
}

void placeGlyph() {
  State& s = state();
  const int q = s.quality;
  findGlyph();
  const auto g = static_cast<std::size_t>(s.glyphIndex);
  const int atlasX = s.atlasX[g];
  const int atlasY = s.atlasY[g];
  gfxCopyBlock(atlasLayer, atlasX, atlasY, atlasX + q, atlasY + q, artLayer, s.x, s.y);
  gfxCopyLayer(artLayer, gfxScreenLayer);
}

}  // namespace program
