#pragma once
// What the tests of the program's stages share: a PC watched by a host that records what it
// is told and presses the space bar whenever the program waits, and the kit started as a run
// starts it.

#include <gtest/gtest.h>

#include <string_view>

#include "gfx/gfx.h"
#include "gfx/reset.h"
#include "pc/machine.h"
#include "program/state.h"
#include "support/scripted_host.h"

namespace support {

// The kit as the program has it when its stages begin: three layers, graphics mode on.
class StageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    pc::machine().attach(&host);
    gfx::resetPcAndKit();
    program::resetState();
    // As in a run, the dialogue has set up the console, so the end step prints its closing
    // message on the start-up display.
    program::state().consoleSet = true;
    ASSERT_EQ(gfxInit(3, 0, 0), 0);
    gfxInitVga();
  }
  void TearDown() override {
    gfxClose();
    program::resetState();
    gfx::resetPcAndKit();
    pc::machine().attach(nullptr);
  }

  static int pixel(int layer, int x, int y) { return gfxPoint(layer, x, y); }

  // Whether a line of the text screen holds `text`.
  static bool textScreenShows(std::string_view text) {
    const pc::TextGrid& grid = pc::machine().text();
    for (int r = 0; r < grid.rows(); ++r) {
      if (grid.row(r).find(text) != std::string_view::npos) return true;
    }
    return false;
  }

  static ScriptedHost pressingSpace() { return ScriptedHost::answeringEveryWait(pc::Keystroke{' ', 0x39}); }

  ScriptedHost host = pressingSpace();
};

}  // namespace support
