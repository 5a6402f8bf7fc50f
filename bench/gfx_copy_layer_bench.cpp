// What showing a layer on the screen costs when one 2x2 square changed between copies,
// against copying the whole image every time, over the 32,100 blocks of a quality-1 walk.
#include <benchmark/benchmark.h>

#include <cstring>

#include "gfx/gfx.h"
#include "gfx/kit_state.h"
#include "gfx/reset.h"
#include "pc/machine.h"

namespace {

constexpr int walkBlocks = 32100;

// The kit started, with a 2x2 square of ink at the top left of layer 3 to stamp from.
void startKit() {
  gfx::resetPcAndKit();
  gfxInit(3, 0, 0);
  gfxInitVga();
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < 2; ++x) gfxPset(3, x, y, 15);
  }
}

// Stamps the square on the art layer (2) for block i, left to right and down the screen.
void stamp(int i) {
  constexpr int width = pc::Machine::mode13hWidth;
  const int x = (i * 2) % width;
  const int y = (i / (width / 2)) % (pc::Machine::mode13hHeight - 1);
  gfxCopyBlock(3, 0, 0, 1, 1, 2, x, y);
}

// 32,100 copies of the art layer onto the screen, each after a 2x2 square was stamped on it,
// as the walk at quality 1 does.
void copyLayerAfterSmallChange(benchmark::State& state) {
  startKit();
  for (auto _ : state) {
    for (int i = 0; i < walkBlocks; ++i) {
      stamp(i);
      gfxCopyLayer(2, 0);
    }
    benchmark::DoNotOptimize(pc::machine().screen());
  }
  gfxClose();
}
BENCHMARK(copyLayerAfterSmallChange)->Unit(benchmark::kMillisecond);

// The same 32,100 copies, each of all 64,000 bytes, as a kit without change tracking does.
void copyWholeLayer(benchmark::State& state) {
  startKit();
  std::uint8_t* screen = pc::machine().screen();
  const std::uint8_t* art = gfx::layerBytes(2);
  for (auto _ : state) {
    for (int i = 0; i < walkBlocks; ++i) {
      stamp(i);
      std::memcpy(screen, art, gfxImageBytes);
      benchmark::ClobberMemory();
    }
    benchmark::DoNotOptimize(screen);
  }
  gfxClose();
}
BENCHMARK(copyWholeLayer)->Unit(benchmark::kMillisecond);

}  // namespace
