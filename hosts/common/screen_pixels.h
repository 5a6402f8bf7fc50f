#pragma once
// The PC's display as a host shows it: 32-bit pixels (0xAARRGGBB) at the mode's own size.
// Graphics through the palette; text screens through the 8x16 font, with the cursor drawn in
// or, for a host that lays it over the picture itself, left out and given as a rectangle.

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

// The text cursor's rectangle in a text screen's pixels; not visible when it is hidden or
// off the grid.
struct TextCursor {
  bool visible = false;
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  bool operator==(const TextCursor&) const = default;
};
TextCursor textCursorOf(const pc::TextGrid& grid);

enum class CursorDrawing : std::uint8_t { drawnIn, leftOut };

// Repaints `pixels` with a text screen, and its cursor unless it is left out.
void paintTextScreen(const pc::TextGrid& grid, const pc::Palette& palette, ScreenPixels& pixels,
                     CursorDrawing cursor = CursorDrawing::drawnIn);
// Repaints `pixels` from the machine's current mode, reusing its storage.
void paintScreen(const pc::Machine& machine, ScreenPixels& pixels,
                 CursorDrawing cursor = CursorDrawing::drawnIn);

}  // namespace hosts
