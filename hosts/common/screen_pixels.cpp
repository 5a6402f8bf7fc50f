/*
 * Turns the PC's display into 32-bit pixels, choosing the path by video mode. Graphics bytes go
 * straight through the palette, while text is first rendered to palette indices and then coloured
 * the same way. The cursor is painted last, over the finished text, from the rectangle
 * textCursorOf also gives to callers. Both paths size the buffer before filling it, since the
 * loops take their bounds from it.
 */
#include "hosts/common/screen_pixels.h"

#include "hosts/common/text_screen_image.h"

namespace hosts {
namespace {

std::uint32_t argbOf(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  // Opaque alpha in the top byte: r 1, g 2, b 3 gives 0xFF010203.
  return 0xFF000000u | (std::uint32_t{r} << 16) | (std::uint32_t{g} << 8) | std::uint32_t{b};
}

std::uint32_t argbOf(const pc::Rgb& colour) { return argbOf(colour.r, colour.g, colour.b); }

void resize(ScreenPixels& pixels, int width, int height) {
  pixels.width = width;
  pixels.height = height;
  pixels.argb.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
}

void paintGraphics(const pc::Machine& machine, ScreenPixels& pixels) {
  resize(pixels, pc::Machine::mode13hWidth, pc::Machine::mode13hHeight);
  const pc::Palette& palette = machine.palette();
  const std::uint8_t* screen = machine.screen();
  for (std::size_t i = 0; i < pixels.argb.size(); ++i) pixels.argb[i] = argbOf(palette[screen[i]]);
}

void paintCursor(const TextCursor& cursor, std::uint32_t colour, ScreenPixels& pixels) {
  // Nothing is clipped here, so the rectangle must lie inside the picture; textCursorOf rejects
  // cells off the grid.
  for (int y = cursor.y; y < cursor.y + cursor.height; ++y) {
    const std::size_t start = static_cast<std::size_t>(y) * static_cast<std::size_t>(pixels.width) +
                              static_cast<std::size_t>(cursor.x);
    for (std::size_t x = 0; x < static_cast<std::size_t>(cursor.width); ++x) pixels.argb[start + x] = colour;
  }
}

}  // namespace

TextCursor textCursorOf(const pc::TextGrid& grid) {
  const int row = grid.cursorRow();
  const int column = grid.cursorColumn();
  if (!grid.cursorVisible() || row < 0 || row >= grid.rows() || column < 0 || column >= grid.columns()) {
    return {};
  }
  constexpr int cellWidth = TextScreenImage::cellWidth;
  constexpr int cellHeight = TextScreenImage::cellHeight;
  const bool block = grid.cursorShape() == pc::CursorShape::block;
  const int first = block ? 0 : underlineCursorFirstRow;
  const int last = block ? cellHeight - 1 : underlineCursorLastRow;
  // Both scan lines are inclusive, hence the + 1. At row 2, column 5 an underline gives x 40, y
  // 45, height 2; a block gives y 32, height 16.
  return TextCursor{true, column * cellWidth, row * cellHeight + first, cellWidth, last - first + 1};
}

void paintTextScreen(const pc::TextGrid& grid, const pc::Palette& palette, ScreenPixels& pixels,
                     CursorDrawing cursor) {
  const TextScreenImage image = renderTextScreen(grid);
  resize(pixels, image.width, image.height);
  for (std::size_t i = 0; i < pixels.argb.size(); ++i) pixels.argb[i] = argbOf(palette[image.pixels[i]]);
  const TextCursor box = textCursorOf(grid);
  // The hardware cursor takes the text colour, which is colour 15 on these screens.
  if (cursor == CursorDrawing::drawnIn && box.visible)
    paintCursor(box, argbOf(palette[TextScreenImage::ink]), pixels);
}

void paintScreen(const pc::Machine& machine, ScreenPixels& pixels, CursorDrawing cursor) {
  switch (machine.mode()) {
    case pc::VideoMode::mode13h: paintGraphics(machine, pixels); break;
    case pc::VideoMode::console:
    case pc::VideoMode::text3: paintTextScreen(machine.text(), machine.palette(), pixels, cursor); break;
    // A zero size empties the pixels, so no picture from an earlier mode stays behind.
    case pc::VideoMode::startupText: resize(pixels, 0, 0); break;
  }
}

}  // namespace hosts
