#include "gfx/kit_state.h"

namespace gfx {

KitState kitState;
std::uint64_t kitBoot = 0;

void startAfresh() {
  kitState = KitState{};
  kitBoot = pc::machine().boots();
}

}  // namespace gfx
