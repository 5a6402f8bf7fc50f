#pragma once
// The PC's display as the window shows it: 32-bit pixels (0xAARRGGBB) at the mode's own
// size. Graphics through the palette; text screens through the 8x16 font with the cursor.

#include <cstdint>
#include <vector>

#include "pc/machine.h"

namespace hosts {

struct ScreenPixels {
  int width = 0;  // 0 in the start-up text mode, which the window does not show
  int height = 0;
  std::vector<std::uint32_t> argb;  // row by row
};

// The cursor's scan lines in a 16-line cell, as the video BIOS sets them for its text modes.
inline constexpr int underlineCursorFirstRow = 13;
inline constexpr int underlineCursorLastRow = 14;

// Repaints `pixels` with a text screen and its cursor.
void paintTextScreen(const pc::TextGrid& grid, const pc::Palette& palette, ScreenPixels& pixels);
// Repaints `pixels` from the machine's current mode, reusing its storage.
void paintScreen(const pc::Machine& machine, ScreenPixels& pixels);

}  // namespace hosts
