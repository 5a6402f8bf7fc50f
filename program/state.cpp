/*
 * Holds the program's one state; a reset closes the picture file first.
 */
#include "program/state.h"

namespace program {

State programState;

void resetState() {
  State& s = state();
  s.pictureFile.close();
  s = State{};
}

}  // namespace program
