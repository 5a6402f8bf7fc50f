#pragma once
// The 320x200 screen as Unicode braille (U+2800 to U+28FF), for terminals without pixel
// graphics. Each cell holds 2x4 dots; at full size one dot is one pixel, 160x50 cells. A dot
// is set where its pixel is ink: a palette colour whose luma (0.299 R + 0.587 G + 0.114 B)
// is at least half of full brightness. The program draws only in colours 15 and 0, which
// this splits as white and black; other pictures come out as their bright parts.
//
// Where the terminal is smaller the picture is scaled down by one factor for both axes,
// so that it keeps its shape: each dot then stands for a block of pixels and is set when at
// least a quarter of them are ink, so that the one-pixel strokes of the glyphs survive.

#include <array>
#include <cstdint>

#include "hosts/terminal/cell_grid.h"
#include "pc/machine.h"
#include "pc/palette.h"

namespace hosts {

inline constexpr int brailleFullColumns = pc::Machine::mode13hWidth / 2;
inline constexpr int brailleFullRows = pc::Machine::mode13hHeight / 4;

using InkColours = std::array<bool, 256>;
InkColours inkColours(const pc::Palette& palette);

// The braille character of a cell whose dots are set as given, dots[row][column], row 0 on
// top. Unicode numbers the dots 1-2-3-7 down the left column and 4-5-6-8 down the right.
char32_t brailleCell(const std::array<std::array<bool, 2>, 4>& dots);

struct BrailleLayout {
  int columns = brailleFullColumns;
  int rows = brailleFullRows;
  double pixelsPerDot = 1.0;  // 1 at full size, more when scaled down
  bool scaled() const { return pixelsPerDot > 1.0; }
};

// The largest layout that fits in the given cells; full size where it fits.
BrailleLayout fitBraille(int maxColumns, int maxRows);

// Draws the picture (320x200 palette indices, row by row) into `cells` with its top-left
// cell at (top, left); cells beyond the grid are cut.
void drawBraille(const std::uint8_t* screen, const InkColours& ink, const BrailleLayout& layout,
                 CellGrid& cells, int top, int left);

// The whole terminal: the picture at full size in its top-left corner where it fits, else
// scaled down with a notice below it that says so, in as many lines as its width needs.
CellGrid brailleScreen(const std::uint8_t* screen, const InkColours& ink, int columns, int rows);

}  // namespace hosts
