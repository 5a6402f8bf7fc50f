#pragma once
// The PC's own colours on the terminal: every screen is drawn in them, text 15 on 0 and the
// picture's dots white on black, never in the terminal's default or themed colours, so
// that a light terminal shows what a dark one does. 24-bit colour where COLORTERM says the
// terminal has it, else the 256-colour cube; never the themed entries 0 to 15.

#include <string>

#include "pc/palette.h"

namespace hosts {

enum class ColourDepth { direct, cube };

// From the value of COLORTERM (nullptr when unset).
ColourDepth colourDepthFrom(const char* colorterm);

// SGR that sets the PC's colour 15 on colour 0.
std::string pcColours(ColourDepth depth, const pc::Palette& palette);

}  // namespace hosts
