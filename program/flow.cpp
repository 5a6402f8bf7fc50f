// The main line: from the console dialogue to the hand-over to the conversion stages.
#include "program/flow.h"

#include "gfx/gfx.h"
#include "pc/machine.h"
#include "program/atlas.h"
#include "program/dialogue.h"
#include "program/picture.h"
#include "program/render.h"
#include "program/state.h"

namespace program {
namespace {

[[noreturn]] void mainLine() {
  pc::Machine& pc = pc::machine();
  State& s = state();

  if (!pc.setMode(pc::VideoMode::console)) fatalError("Illegal function call", Location::console);
  s.consoleSet = true;
  printIntroduction();
  s.fileName = askFileName();
  s.quality = askQuality();
  s.fileName = completeFileName(std::move(s.fileName));

  if (gfxInit(3, 0, 0) != 0) {
    gfxClose();
    endStep(gfxErrorText());
  }
  gfxInitVga();
  // The tables live in the program's state, created with every entry 0 when the run began.

  buildAtlas();
  gfxCopyLayer(atlasLayer, gfxScreenLayer);
  measureCoverage();
  loadPicture();
  renderArt();
}

}  // namespace

int runMosaiko() {
  resetState();
  try {
    try {
      mainLine();
    } catch (const pc::PowerOff&) {
      // The window was closed, a signal came or the keys ran out: end at once.
      gfxClose();
      endStep();
    }
  } catch (const EndOfRun&) {}
  return 0;
}

}  // namespace program
