#pragma once
// The kit lives in the PC's memory, so a reset PC has a kit that was never started. Whoever
// resets the PC for a run, a test or a benchmark does it here, for both at once.

#include "pc/machine.h"

namespace gfx {

void resetPcAndKit(const pc::MachineConfig& config = {});

}  // namespace gfx
