#pragma once
// How the kit numbers and sizes its layers.

#include "pc/machine.h"

inline constexpr int gfxScreenLayer = 0;
inline constexpr int gfxLayerBytes = 65536;
inline constexpr int gfxImageBytes = pc::Machine::mode13hBytes;
