/*
 * Resets the PC first, then assigns the kit a default-constructed state.
 */
#include "gfx/reset.h"

#include "gfx/kit_state.h"

namespace gfx {

void resetPcAndKit(const pc::MachineConfig& config) {
  pc::machine().reset(config);
  kit() = KitState{};
}

}  // namespace gfx
