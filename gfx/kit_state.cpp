#include "gfx/kit_state.h"

namespace gfx {

KitState kitState;

}  // namespace gfx
