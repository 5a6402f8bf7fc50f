/*
 * Turns the 320x200 picture into braille cells: fitBraille picks the scale, spanOf maps each dot
 * to the pixels under it, and drawBraille counts the ink there to set the dots. brailleScreen
 * joins these steps and gives up rows at the bottom for a notice when the picture must shrink.
 * Which colours are ink is worked out beforehand as a table, so the inner loop needs one lookup a
 * pixel.
 */
#include "hosts/terminal/braille_picture.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "hosts/terminal/notice_lines.h"

namespace hosts {
namespace {

// Bit of each dot in the braille block, [row][column].
constexpr std::array<std::array<std::uint8_t, 2>, 4> dotBits = {{
    {0x01, 0x08},
    {0x02, 0x10},
    {0x04, 0x20},
    {0x40, 0x80},
}};

// The pixels [first, last) that a dot covers along one axis.
struct Span {
  int first = 0;
  int last = 0;
};

// The end of one dot is computed as the start of the next, so at scales of 1 and above no pixel is
// skipped or counted twice. At 1.6, dots 0, 1 and 2 cover pixels 0, 1 to 2, and 3. Past the limit
// both ends are clamped to it and the span is empty.
Span spanOf(int dot, double pixelsPerDot, int limit) {
  const int first = static_cast<int>(std::floor(dot * pixelsPerDot));
  const int last = std::max(first + 1, static_cast<int>(std::floor((dot + 1) * pixelsPerDot)));
  return Span{std::min(first, limit), std::min(last, limit)};
}

}  // namespace

InkColours inkColours(const pc::Palette& palette) {
  InkColours ink{};
  for (std::size_t i = 0; i < palette.size(); ++i) {
    const pc::Rgb c = palette[i];
    // In thousandths: 299 R + 587 G + 114 B against half of 255000.
    ink[i] = 299 * c.r + 587 * c.g + 114 * c.b >= 127500;
  }
  return ink;
}

char32_t brailleCell(const std::array<std::array<bool, 2>, 4>& dots) {
  unsigned bits = 0;
  for (std::size_t r = 0; r < 4; ++r) {
    for (std::size_t c = 0; c < 2; ++c) {
      if (dots[r][c]) bits |= dotBits[r][c];
    }
  }
  return static_cast<char32_t>(0x2800 + bits);
}

BrailleLayout fitBraille(int maxColumns, int maxRows) {
  // Also reached when the notice has taken all the rows: the layout is empty and drawBraille does
  // nothing.
  if (maxColumns <= 0 || maxRows <= 0) return BrailleLayout{0, 0, 1.0};
  if (maxColumns >= brailleFullColumns && maxRows >= brailleFullRows) return BrailleLayout{};
  // The tighter axis decides: 80x24 cells give max(160/80, 50/24) = 2.083, hence 77 columns and 24
  // rows.
  const double pixelsPerDot = std::max(static_cast<double>(brailleFullColumns) / maxColumns,
                                       static_cast<double>(brailleFullRows) / maxRows);
  const auto cellsFor = [&](int fullCells, int limit) {
    // Rounding up keeps a partly filled last cell; the limit stops a quotient a hair above 24 from
    // becoming 25.
    return std::min(limit, static_cast<int>(std::ceil(fullCells / pixelsPerDot)));
  };
  return BrailleLayout{cellsFor(brailleFullColumns, maxColumns), cellsFor(brailleFullRows, maxRows),
                       pixelsPerDot};
}

void drawBraille(const std::uint8_t* screen, const InkColours& ink, const BrailleLayout& layout,
                 CellGrid& cells, int top, int left) {
  for (int row = 0; row < layout.rows; ++row) {
    const int cellRow = top + row;
    if (cellRow < 0 || cellRow >= cells.rows()) continue;
    for (int column = 0; column < layout.columns; ++column) {
      const int cellColumn = left + column;
      if (cellColumn < 0 || cellColumn >= cells.columns()) continue;
      std::array<std::array<bool, 2>, 4> dots{};
      for (int dy = 0; dy < 4; ++dy) {
        const Span ys = spanOf(row * 4 + dy, layout.pixelsPerDot, pc::Machine::mode13hHeight);
        for (int dx = 0; dx < 2; ++dx) {
          const Span xs = spanOf(column * 2 + dx, layout.pixelsPerDot, pc::Machine::mode13hWidth);
          int inkPixels = 0;
          for (int y = ys.first; y < ys.last; ++y) {
            for (int x = xs.first; x < xs.last; ++x) {
              if (ink[screen[y * pc::Machine::mode13hWidth + x]]) ++inkPixels;
            }
          }
          const int area = (ys.last - ys.first) * (xs.last - xs.first);
          // Dots beyond the picture's edge cover no pixels and must stay clear, though 0 * 4 >= 0
          // holds. With 2x2 pixels a dot, one ink pixel is enough.
          dots[static_cast<std::size_t>(dy)][static_cast<std::size_t>(dx)] =
              area > 0 && inkPixels * 4 >= area;
        }
      }
      cells.set(cellRow, cellColumn, brailleCell(dots));
    }
  }
}

CellGrid brailleScreen(const std::uint8_t* screen, const InkColours& ink, int columns, int rows) {
  CellGrid cells(columns, rows);
  BrailleLayout layout = fitBraille(columns, rows);
  if (layout.scaled()) {
    const std::vector<std::string> notice =
        wrapNotice("mosaiko: the picture is scaled down to fit; " + std::to_string(brailleFullColumns) + "x" +
                       std::to_string(brailleFullRows) + " cells show every pixel",
                   columns);
    const int noticeRows = std::min(rows, static_cast<int>(notice.size()));
    // Fitted again to the rows left: with two lines of notice, 80x24 shrinks further to 71x22.
    layout = fitBraille(columns, rows - noticeRows);
    for (int line = 0; line < noticeRows; ++line) {
      cells.write(rows - noticeRows + line, 0, notice[static_cast<std::size_t>(line)]);
    }
  }
  drawBraille(screen, ink, layout, cells, 0, 0);
  return cells;
}

}  // namespace hosts
