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
#include "program/window_count.h"

namespace program {
namespace {

constexpr std::int16_t widestTolerance = 10;
constexpr std::int16_t noCandidate = -3;
constexpr int maxTarget = 100;
// The walk is shown over the whole build time.
constexpr double walkBuildTimeShare = 1.0;

using Coverage = std::array<float, 256>;

// True while a walk is planned or made: it only reads the coverage table, so the table the
// choices were worked out for stays the table, and comparing it at each of its blocks would
// cost more than the search it saves.
bool coverageFixed = false;

// Held while a walk is planned and again while it is made; each restores what it found.
class CoverageFixed {
 public:
  CoverageFixed() : held_(coverageFixed) { coverageFixed = true; }
  ~CoverageFixed() { coverageFixed = held_; }
  CoverageFixed(const CoverageFixed&) = delete;
  CoverageFixed& operator=(const CoverageFixed&) = delete;

 private:
  bool held_;
};

// The narrowest of the windows from 10 points down to 1 that holds `value` for `target`, or 0
// if even the widest does not. A window's narrowest is about the distance plus one; the
// comparison itself, which only grows more lenient with the window, settles the last point.
[[gnu::always_inline]] inline int narrowestWindow(double value, int target) {
  // Compared exactly on the stored single-precision value, both sides strict.
  const auto within = [&](int tolerance) { return value - tolerance < target && target < value + tolerance; };
  if (!within(widestTolerance)) return 0;
  int window = std::clamp(static_cast<int>(std::fabs(value - target)) + 1, 1, int{widestTolerance});
  while (window < widestTolerance && !within(window)) ++window;
  while (window > 1 && within(window - 1)) --window;
  return window;
}

// The search proper: from a window of 10 points down to 1, each pass taking the highest code
// within the window, until a pass finds none. The result is the last pass's code, or
// noCandidate if even the widest window held none. The windows nest, so that is the highest
// code of the narrowest window that holds any, and one look at each code finds it.
std::int16_t searchGlyph(const Coverage& coverage, int target) {
  std::int16_t found = noCandidate;
  int narrowest = widestTolerance + 1;
  for (int i = 0; i < 256; ++i) {
    const int window = narrowestWindow(coverage[static_cast<std::size_t>(i)], target);
    if (window != 0 && window <= narrowest) {
      narrowest = window;
      found = static_cast<std::int16_t>(i);
    }
  }
  return found;
}

using Choices = std::array<std::int16_t, maxTarget + 1>;

// searchGlyph for every target 0..100 at once: a code's widest window holds only the 21 or
// so targets about its coverage, so each code is looked at for those alone, in the same order
// of codes as the search for each target looks at them.
void searchEveryTarget(const Coverage& coverage, Choices& choices) {
  std::array<int, maxTarget + 1> narrowest{};
  narrowest.fill(widestTolerance + 1);
  choices.fill(noCandidate);
  for (int i = 0; i < 256; ++i) {
    const double value = coverage[static_cast<std::size_t>(i)];
    // Also false for a NaN, which no window holds.
    if (!(value > -widestTolerance - 1 && value < maxTarget + widestTolerance + 1)) continue;
    const int first = std::max(0, static_cast<int>(std::floor(value)) - widestTolerance);
    const int last = std::min(maxTarget, static_cast<int>(std::ceil(value)) + widestTolerance);
    for (int target = first; target <= last; ++target) {
      const auto t = static_cast<std::size_t>(target);
      const int window = narrowestWindow(value, target);
      if (window != 0 && window <= narrowest[t]) {
        narrowest[t] = window;
        choices[t] = static_cast<std::int16_t>(i);
      }
    }
  }
}

// The result depends on nothing but the coverage table and the target, and the walk asks
// 32,100 times with one table and at most 101 targets. So the results are worked out once
// per table, which keeps the walk's cost in its screen updates instead of the search.
Coverage knownTable{};
Choices knownChoices{};
bool known = false;

// Out of line, as is the search for a target out of range: what the walk's callers inline of
// a choice is only the look into the table.
[[gnu::noinline]] void knowChoicesFor(const Coverage& coverage) noexcept {
  if (known && (coverageFixed || std::memcmp(knownTable.data(), coverage.data(), sizeof coverage) == 0))
    return;
  knownTable = coverage;
  searchEveryTarget(coverage, knownChoices);
  known = true;
}

[[gnu::noinline]] std::int16_t searchOutOfRange(const Coverage& coverage, int target) noexcept {
  return searchGlyph(coverage, target);
}

[[gnu::always_inline]] inline std::int16_t choiceFor(const Coverage& coverage, int target) {
  if (target < 0 || target > maxTarget) return searchOutOfRange(coverage, target);
  if (!known || !coverageFixed) knowChoicesFor(coverage);
  return knownChoices[static_cast<std::size_t>(target)];
}

// Rounded to nearest, halfway to even: the default rounding mode, never changed here.
std::int16_t roundedShare(int inkCount, int paperCount) {
  return static_cast<std::int16_t>(std::nearbyint(inkShare(inkCount, paperCount)));
}

constexpr int maxSamples = 81;  // quality 8

// The rounded share of each ink count in a window of `samples`, worked out when the side
// changes: a walk has 32,100 windows of one side, and at most 82 counts.
class RoundedShares {
 public:
  std::int16_t of(int inkCount, int paperCount) {
    const int samples = inkCount + paperCount;
    if (samples > maxSamples || inkCount < 0 || paperCount < 0) return roundedShare(inkCount, paperCount);
    if (samples != samples_) {
      for (int ink = 0; ink <= samples; ++ink) {
        shares_[static_cast<std::size_t>(ink)] = roundedShare(ink, samples - ink);
      }
      samples_ = samples;
    }
    return shares_[static_cast<std::size_t>(inkCount)];
  }

 private:
  std::array<std::int16_t, maxSamples + 1> shares_{};
  int samples_ = -1;
};

RoundedShares roundedShares;

// The steps of one block, for the block (x, y) at quality q.
[[gnu::always_inline]] inline void measureBlockAt(int q, int x, int y) {
  State& s = state();
  window_count::countWindow(pictureLayer, x, y, q);
  s.target = roundedShares.of(s.inkCount, s.paperCount);
}

[[gnu::always_inline]] inline void findGlyphInline() {
  State& s = state();
  const std::int16_t choice = choiceFor(s.coverage, s.target);
  // Nothing within ten points: keep the last choice, even the previous block's.
  if (choice != noCandidate) s.glyphIndex = choice;
}

// The glyph's square out of its cell at (atlasX, atlasY) onto the block, which is then shown.
[[gnu::always_inline]] inline void placeCell(int q, int x, int y, int atlasX, int atlasY) {
  gfxCopyBlock(atlasLayer, atlasX, atlasY, atlasX + q, atlasY + q, artLayer, x, y);
  gfxCopyLayer(artLayer, gfxScreenLayer);
}

[[gnu::always_inline]] inline void placeGlyphAt(int q, int x, int y) {
  State& s = state();
  findGlyphInline();
  const auto g = static_cast<std::size_t>(s.glyphIndex);
  placeCell(q, x, y, s.atlasX[g], s.atlasY[g]);
}

// What the steps come to for a window holding `ink` ink samples: the target, and the glyph
// found for it with its cell (or noCandidate). They read only tables that stay as they are
// for the whole walk, so the walk works them out once for each count its side allows, and
// each block then waits on one look instead of a chain of them.
struct Outcome {
  std::int16_t target = 0;
  std::int16_t choice = noCandidate;
  std::int16_t atlasX = 0;
  std::int16_t atlasY = 0;
};
// The outcome of each ink count a window of side q + 1 can hold; none where a window holds
// more samples than the table has room for, and the walk then takes each step in turn.
struct Plan {
  std::array<Outcome, maxSamples + 1> outcomes{};
};

// Out of line, away from the key waits about it: on a web page the code of a function that
// may wait is made larger and slower, and this one never waits.
[[gnu::noinline]] Plan planFor(int q) {
  const State& s = state();
  const int samples = (q + 1) * (q + 1);
  knowChoicesFor(s.coverage);
  const CoverageFixed fixed;
  Plan plan;
  for (int ink = 0; samples <= maxSamples && ink <= samples; ++ink) {
    Outcome& outcome = plan.outcomes[static_cast<std::size_t>(ink)];
    outcome.target = roundedShares.of(ink, samples - ink);
    outcome.choice = choiceFor(s.coverage, outcome.target);
    if (outcome.choice == noCandidate) continue;
    outcome.atlasX = s.atlasX[static_cast<std::size_t>(outcome.choice)];
    outcome.atlasY = s.atlasY[static_cast<std::size_t>(outcome.choice)];
  }
  return plan;
}

// Bands run bottom-up, q + 1 rows apart; within a band blocks are q apart, so the windows of
// neighbours share a column. A band ends only after a block at x > 320 would start.
// Walks on from the block at (state().x, state().y) and stops after a block at which the
// host owed a pause (see pc::PausesHeld), or at the end of a band; true once the last block
// is placed. A page's browser runs the first calls of a function in quick first-tier code and
// cannot swap a call that is running for the faster code it makes meanwhile: a walk made in
// one call would run in the first tier to its end.
[[gnu::always_inline]] inline bool walkBands(int q, const Plan& plan) {
  State& s = state();
  const int samples = (q + 1) * (q + 1);
  const pc::Machine& pc = pc::machine();
  int x = s.x;
  int y = s.y;
  do {
    // Every side up to 8 is planned; the compiler, knowing the side, keeps one way.
    if (samples <= maxSamples) {
      const int paperCount = window_count::countWindow(pictureLayer, x, y, q);
      const Outcome& outcome = plan.outcomes[static_cast<std::size_t>(samples - paperCount)];
      s.target = outcome.target;
      // No glyph within ten points keeps the last one, as the search does: one copy of the
      // placing, which is most of a block's code, either way.
      int atlasX = outcome.atlasX;
      int atlasY = outcome.atlasY;
      if (outcome.choice != noCandidate) {
        s.glyphIndex = outcome.choice;
      } else {
        const auto g = static_cast<std::size_t>(s.glyphIndex);
        atlasX = s.atlasX[g];
        atlasY = s.atlasY[g];
      }
      placeCell(q, x, y, atlasX, atlasY);
    } else {
      measureBlockAt(q, x, y);
      placeGlyphAt(q, x, y);
    }
    x += q;
    if (x > pc::Machine::mode13hWidth) {
      x = 0;
      y -= q + 1;
    }
    s.x = static_cast<std::int16_t>(x);
    s.y = static_cast<std::int16_t>(y);
    if ((x == 0 || pc.pauseOwed()) && y >= 0) return false;
  } while (y >= 0);
  return true;
}

template <int q>
[[gnu::noinline]] bool walkBandsOf(const Plan& plan) {
  return walkBands(q, plan);
}

// Any other side, out of line as well, so that the choice of a walk stays small: the web page
// compiles each function at its first call, and the one walk it makes waited on compiling
// this one too when it held a whole walk.
[[gnu::noinline]] bool walkBandsOfAnySide(int q, const Plan& plan) { return walkBands(q, plan); }

// Called through a table: an optimiser that inlines a function with one caller, as the web
// page's does whatever the compiler was told, would otherwise make one large function of
// every walk, which the page compiles at the first block.
using Walk = bool (*)(const Plan&);
constexpr std::array<Walk, 9> walks = {nullptr,        walkBandsOf<1>, walkBandsOf<2>,
                                       walkBandsOf<3>, walkBandsOf<4>, walkBandsOf<5>,
                                       walkBandsOf<6>, walkBandsOf<7>, walkBandsOf<8>};

bool walkOn(int q, const Plan& plan) {
  if (q >= 1 && q < static_cast<int>(walks.size())) return walks[static_cast<std::size_t>(q)](plan);
  return walkBandsOfAnySide(q, plan);
}

// Kept out of line, away from the guards' destructors: where a compiler makes exceptions out
// of calls and landing pads (as emscripten's JavaScript exceptions do), every call inside the
// guards' scope would take that slow way, tens of thousands of times a walk.
// The host's pauses are taken here, between two blocks, so that the walk itself never waits:
// on a web page, code that may wait inside it pays for that at every block. This is the one
// function of the walk that may wait, and it is kept small. It waits for the key that starts
// the walk as well: a web page compiles a function at its first call, and this one is then
// compiled before the key instead of after it.
[[gnu::noinline]] void walkAfterKey(int q, const Plan& plan) {
  keyWait();
  pc::machine().expectUpdates(blockCount(q), walkBuildTimeShare);
  State& s = state();
  s.x = 0;
  s.y = static_cast<std::int16_t>(pc::Machine::mode13hHeight - q);
  pc::Machine& pc = pc::machine();
  bool done = false;
  do {
    done = walkOn(q, plan);
    pc.takeOwedPause();
  } while (!done);
}

// No pause the host owes comes during the key wait, which only waits for input.
void walkBlocksAfterKey(int q, const Plan& plan) {
  const CoverageFixed fixed;
  const pc::PausesHeld paused;
  walkAfterKey(q, plan);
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
  // Worked out while the two-tone picture is shown, for the coverage table as it stands, so
  // that the walk begins at the key.
  const Plan plan = planFor(q);
  walkBlocksAfterKey(q, plan);
  keyWait();
  gfxClose();
  endStep();
}

void measureBlock() {
  const State& s = state();
  measureBlockAt(s.quality, s.x, s.y);
}

void findGlyph() { findGlyphInline(); }

void placeGlyph() {
  const State& s = state();
  placeGlyphAt(s.quality, s.x, s.y);
}

}  // namespace program
