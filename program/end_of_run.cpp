// The ways a run ends: the end step, the fatal error report and the break.
#include <cstdio>
#include <string>

#include "gfx/gfx.h"
#include "pc/machine.h"
#include "program/flow.h"
#include "program/state.h"

namespace program {
namespace {

std::string locationText(Location where) {
  const auto value = static_cast<std::uint32_t>(where);
  char text[16];
  std::snprintf(text, sizeof text, "%04X:%04X", static_cast<unsigned>(value >> 16),
                static_cast<unsigned>(value & 0xFFFF));
  return text;
}

// "Hit any key to return to system", a key, and the end step.
[[noreturn]] void hitAnyKey() {
  pc::Machine& pc = pc::machine();
  pc.newLine();
  pc.print("Hit any key to return to system");
  pc.flushKeys();
  pc.waitForKeystroke();
  pc.newLine();
  endStep();
}

}  // namespace

void keyWait() { pc::machine().waitForPress(); }

void endStep(std::optional<std::string_view> closingMessage) {
  pc::Machine& pc = pc::machine();
  state().pictureFile.close();
  if (state().consoleSet) pc.setMode(pc::VideoMode::startupText);
  if (closingMessage) {
    pc.print(*closingMessage);
    pc.newLine();
  }
  throw EndOfRun{};
}

void fatalError(std::string_view message, Location where) {
  pc::Machine& pc = pc::machine();
  if (gfxIsInitialised()) gfxClose();
  pc.newLine();
  std::string line(message);
  line += " in module MOSAIKO  at address ";
  line += locationText(where);
  pc.print(line);
  pc.newLine();
  hitAnyKey();
}

void breakRun() {
  pc::machine().flushKeys();
  pc::machine().print("*Break*");
  hitAnyKey();
}

}  // namespace program
