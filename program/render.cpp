#include "program/render.h"

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "gfx/gfx.h"
#include "pc/machine.h"
#include "program/coverage_table.h"
#include "program/flow.h"
#include "program/sample_window.h"
#include "program/state.h"

namespace program {
namespace {

constexpr std::int16_t widestTolerance = 10;
constexpr std::int16_t noCandidate = -3;
constexpr int maxTarget = 100;
constexpr int maxSamples = 81;  // the window of quality 8
// The walk is shown over the whole build time.
constexpr double walkBuildTimeShare = 1.0;

// The passes of the search: from a tolerance of 10 points down to 1, each takes the highest
// code strictly within the tolerance of the target, until a pass finds none. Returns the
// candidate of the last pass that found one, or noCandidate if the first found none.
std::int16_t searchCoverage(const CoverageTable& coverage, std::int16_t target) {
  std::int16_t found = noCandidate;
  for (std::int16_t tolerance = widestTolerance; tolerance >= 1; --tolerance) {
    std::int16_t candidate = noCandidate;
    for (int i = 0; i < 256; ++i) {
      // Compared exactly on the stored single-precision value, both sides strict.
      const double value = coverage[static_cast<std::size_t>(i)];
      if (value - tolerance < target && target < value + tolerance) candidate = static_cast<std::int16_t>(i);
    }
    if (candidate == noCandidate) break;
    found = candidate;
  }
  return found;
}

// The search reads nothing but the target and the coverage table, and a walk asks it up to
// 32,100 times of one table and at most 101 targets: each target's result is kept from its
// first search until the table changes.
class KnownSearches {
 public:
  std::int16_t resultFor(const CoverageTable& coverage, std::int16_t target) {
    if (target < 0 || target > maxTarget) return searchCoverage(coverage, target);
    if (generation_ != coverage.generation()) {
      results_.fill(notSearched);
      generation_ = coverage.generation();
    }
    std::int16_t& result = results_[static_cast<std::size_t>(target)];
    if (result == notSearched) result = searchCoverage(coverage, target);
    return result;
  }

 private:
  static constexpr std::int16_t notSearched = -4;
  std::uint64_t generation_ = 0;  // no table has it
  std::array<std::int16_t, maxTarget + 1> results_{};
};

KnownSearches knownSearches;

// Rounded to nearest, halfway to even: the default rounding mode, never changed here.
std::int16_t roundedShare(int inkCount, int paperCount) {
  return static_cast<std::int16_t>(std::nearbyint(inkShare(inkCount, paperCount)));
}

// The rounded share of each ink count of a window, worked out when the window's size
// changes: a walk counts up to 32,100 windows of one size, which hold at most 82 counts.
class RoundedShares {
 public:
  std::int16_t of(int inkCount, int paperCount) {
    const int samples = inkCount + paperCount;
    if (samples > maxSamples || inkCount < 0 || paperCount < 0) return roundedShare(inkCount, paperCount);
    if (samples != samples_) {
      for (int ink = 0; ink <= samples; ++ink)
        shares_[static_cast<std::size_t>(ink)] = roundedShare(ink, samples - ink);
      samples_ = samples;
    }
    return shares_[static_cast<std::size_t>(inkCount)];
  }

 private:
  std::array<std::int16_t, maxSamples + 1> shares_{};
  int samples_ = -1;
};

RoundedShares roundedShares;

}  // namespace

int blockCount(int q) {
  const int perBand = pc::Machine::mode13hWidth / q + 1;
  const int bands = (pc::Machine::mode13hHeight - q) / (q + 1) + 1;
  return perBand * bands;
}

// Bands run bottom-up, q + 1 rows apart; within a band blocks are q apart, so the windows of
// neighbours share a column. A band ends only after a block at x > 320 would start.
void renderArt() {
  State& s = state();
  const int q = s.quality;
  gfxCopyLayer(pictureLayer, gfxScreenLayer);
  s.y = static_cast<std::int16_t>(pc::Machine::mode13hHeight - q);
  s.x = 0;
  keyWait();
  pc::machine().expectUpdates(blockCount(q), walkBuildTimeShare);
  do {
    measureBlock();
    placeGlyph();
    s.x = static_cast<std::int16_t>(s.x + q);
    if (s.x > pc::Machine::mode13hWidth) {
      s.x = 0;
      s.y = static_cast<std::int16_t>(s.y - (q + 1));
    }
  } while (s.y >= 0);
  keyWait();
  gfxClose();
  endStep();
}

void measureBlock() {
  State& s = state();
  countSamples(pictureLayer, s.x, s.y, s.quality);
  s.target = roundedShares.of(s.inkCount, s.paperCount);
}

void findGlyph() {
  State& s = state();
  const std::int16_t candidate = knownSearches.resultFor(s.coverage, s.target);
  // Nothing within ten points: the glyph stays, the previous block's or 0 for the first.
  if (candidate != noCandidate) s.glyphIndex = candidate;
}

void placeGlyph() {
  const State& s = state();
  findGlyph();
  const int q = s.quality;
  const auto g = static_cast<std::size_t>(s.glyphIndex);
  gfxCopyBlock(atlasLayer, s.atlasX[g], s.atlasY[g], s.atlasX[g] + q, s.atlasY[g] + q, artLayer, s.x, s.y);
  gfxCopyLayer(artLayer, gfxScreenLayer);
}

}  // namespace program
