#include "program/state.h"

namespace program {

State& state() {
  static State s;
  return s;
}

void resetState() {
  State& s = state();
  s.pictureFile.close();
  s = State{};
}

}  // namespace program
