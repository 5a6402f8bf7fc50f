/*
 * Turns palette-indexed pixels into a PageFrame's RGBA bytes. Graphics come straight from the
 * machine's screen, while text is first rendered to an indexed image. Both then go through resize
 * and paintIndices in that order, because the painter takes its pixel count from the resized
 * buffer. A text frame's cursor and rows are filled in last, since resize clears them.
 */
#include "hosts/web/page_frame.h"

#include <array>
#include <cstring>

#include "hosts/common/text_screen_image.h"
#include "hosts/window/screen_pixels.h"

namespace hosts {
namespace {

// Also drops the old cursor and text, so a graphics frame painted after a text one keeps neither.
void resize(PageFrame& frame, int width, int height) {
  frame.width = width;
  frame.height = height;
  frame.rgba.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
  frame.cursor = {};
  frame.text.clear();
}

// `indices` must hold at least one entry for each pixel the frame is already sized for.
void paintIndices(const std::uint8_t* indices, const pc::Palette& palette, PageFrame& frame) {
  // Each colour's four bytes once, then one four-byte copy a pixel.
  std::array<std::array<std::uint8_t, 4>, 256> rgba{};
  for (std::size_t i = 0; i < rgba.size(); ++i) rgba[i] = {palette[i].r, palette[i].g, palette[i].b, 0xFF};
  const std::size_t pixels = frame.rgba.size() / 4;
  std::uint8_t* out = frame.rgba.data();
  for (std::size_t i = 0; i < pixels; ++i, out += 4) std::memcpy(out, rgba[indices[i]].data(), 4);
}

TextCursor cursorOf(const pc::TextGrid& grid) {
  const int row = grid.cursorRow();
  const int column = grid.cursorColumn();
  // A cursor that is hidden or outside the grid becomes the default one, invisible and without
  // size.
  if (!grid.cursorVisible() || row < 0 || row >= grid.rows() || column < 0 || column >= grid.columns()) {
    return {};
  }
  constexpr int cellWidth = TextScreenImage::cellWidth;
  constexpr int cellHeight = TextScreenImage::cellHeight;
  const bool block = grid.cursorShape() == pc::CursorShape::block;
  const int first = block ? 0 : underlineCursorFirstRow;
  // Both rows are inclusive, hence the 1 added to the height: a block in a 16-row cell runs from 0
  // to 15 and is 16 high.
  const int last = block ? cellHeight - 1 : underlineCursorLastRow;
  return TextCursor{true, column * cellWidth, row * cellHeight + first, cellWidth, last - first + 1};
}

}  // namespace

void paintTextFrame(const pc::TextGrid& grid, const pc::Palette& palette, PageFrame& frame) {
  const TextScreenImage image = renderTextScreen(grid);
  resize(frame, image.width, image.height);
  paintIndices(image.pixels.data(), palette, frame);
  frame.cursor = cursorOf(grid);
  frame.text = textScreenRows(grid);
}

void paintFrame(const pc::Machine& machine, PageFrame& frame) {
  switch (machine.mode()) {
    case pc::VideoMode::mode13h:
      resize(frame, pc::Machine::mode13hWidth, pc::Machine::mode13hHeight);
      paintIndices(machine.screen(), machine.palette(), frame);
      break;
    case pc::VideoMode::console:
    case pc::VideoMode::text3: paintTextFrame(machine.text(), machine.palette(), frame); break;
    case pc::VideoMode::startupText: resize(frame, 0, 0); break;
  }
}

}  // namespace hosts
