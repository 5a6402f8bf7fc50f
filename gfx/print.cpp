// Text drawn with the kit's 8x8 font.
#include "gfx/gfx.h"
#include "gfx/kit_state.h"

void gfxPrint(int layer, std::string_view text, int x, int y, int colour) {
  std::uint8_t* bytes = gfx::layerBytesToDraw(layer);
  if (!bytes) return;
  const auto& font = gfx::kit().font;
  bool anyDrawn = false;
  for (std::size_t k = 0; k < text.size(); ++k) {
    const auto code = static_cast<std::uint8_t>(text[k]);
    if (code == 0) break;  // a NUL ends the text
    const int left = x + 8 * static_cast<int>(k);
    for (int row = 0; row < 8; ++row) {
      const std::uint8_t bits = font[code * 8u + static_cast<unsigned>(row)];
      for (int column = 0; column < 8; ++column) {
        if (!(bits & (0x80 >> column))) continue;  // bit 7 is the leftmost pixel
        const int px = left + column;
        const int py = y + row;
        if (!gfx::insideClip(px, py)) continue;
        bytes[gfx::pixelOffset(px, py)] = static_cast<std::uint8_t>(colour);
        gfx::touched(layer, px, py);
        anyDrawn = true;
      }
    }
  }
  if (anyDrawn) gfx::drawn(layer);
}
