// A whole conversion as the headless host runs it, with every key wait answered at once:
// the atlas, the 250 coverage probes, loading a sample picture, and the walk.
#include <benchmark/benchmark.h>

#include <string>

#include "gfx/gfx.h"
#include "gfx/reset.h"
#include "pc/machine.h"
#include "program/atlas.h"
#include "program/flow.h"
#include "program/picture.h"
#include "program/render.h"
#include "program/state.h"
#include "support/scripted_host.h"

namespace {

void convert(benchmark::State& state) {
  // Shows nothing and presses a key whenever the program waits.
  support::ScriptedHost host = support::ScriptedHost::answeringEveryWait(pc::Keystroke{' ', 0x39});
  pc::machine().attach(&host);
  const auto quality = static_cast<std::int16_t>(state.range(0));
  for (auto _ : state) {
    gfx::resetPcAndKit();
    program::resetState();
    program::state().fileName = MOSAIKO_SAMPLES_DIR "/wizard.bmp";
    program::state().quality = quality;
    program::state().consoleSet = true;
    gfxInit(3, 0, 0);
    gfxInitVga();
    program::buildAtlas();
    gfxCopyLayer(program::atlasLayer, gfxScreenLayer);
    program::measureCoverage();
    program::loadPicture();
    try {
      program::renderArt();
    } catch (const program::EndOfRun&) {}
  }
  pc::machine().attach(nullptr);
  state.counters["blocks"] = program::blockCount(quality);
}
BENCHMARK(convert)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond);

}  // namespace
