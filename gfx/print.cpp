// Text drawn with the kit's 8x8 font.
#include <array>
#include <cstdint>
#include <cstring>

#include "gfx/gfx.h"
#include "gfx/kit_state.h"

namespace {

constexpr int glyphSide = 8;

// For each row of glyph bits, the eight bytes under it: 0xFF under a set bit, 0 under a
// clear one, bit 7 leftmost. A row of a glyph is drawn with it in one go.
using RowMask = std::array<std::uint8_t, glyphSide>;
constexpr std::array<RowMask, 256> rowMasks = [] {
  std::array<RowMask, 256> masks{};
  for (std::size_t bits = 0; bits < masks.size(); ++bits) {
    for (std::size_t column = 0; column < glyphSide; ++column) {
      masks[bits][column] = (bits & (0x80u >> column)) != 0 ? 0xFF : 0;
    }
  }
  return masks;
}();

// A glyph wholly inside the clip box, a row at a time, with no branch on its bits; its cell
// is marked as changed whole. False if nothing of it was drawn.
bool printInnerGlyph(int layer, std::uint8_t* bytes, const std::uint8_t* glyph, int left, int top,
                     std::uint8_t colour) {
  std::uint64_t colours = 0;
  std::memset(&colours, colour, sizeof colours);
  std::uint8_t anyBits = 0;
  for (int row = 0; row < glyphSide; ++row) {
    const std::uint8_t bits = glyph[row];
    anyBits |= bits;
    std::uint8_t* const at = bytes + gfx::pixelOffset(left, top + row);
    std::uint64_t pixels = 0;
    std::uint64_t mask = 0;
    std::memcpy(&pixels, at, sizeof pixels);
    std::memcpy(&mask, rowMasks[bits].data(), sizeof mask);
    pixels = (pixels & ~mask) | (colours & mask);
    std::memcpy(at, &pixels, sizeof pixels);
  }
  if (anyBits == 0) return false;
  gfx::touchedBox(layer, top, top + glyphSide - 1, left, left + glyphSide - 1);
  return true;
}

// A glyph that reaches past the clip box, a pixel at a time.
bool printClippedGlyph(int layer, std::uint8_t* bytes, const std::uint8_t* glyph, int left, int top,
                       std::uint8_t colour) {
  bool anyDrawn = false;
  for (int row = 0; row < glyphSide; ++row) {
    const std::uint8_t bits = glyph[row];
    for (int column = 0; column < glyphSide; ++column) {
      if (!(bits & (0x80 >> column))) continue;  // bit 7 is the leftmost pixel
      const int px = left + column;
      const int py = top + row;
      if (!gfx::insideClip(px, py)) continue;
      bytes[gfx::pixelOffset(px, py)] = colour;
      gfx::touched(layer, px, py);
      anyDrawn = true;
    }
  }
  return anyDrawn;
}

}  // namespace

void gfxPrint(int layer, std::string_view text, int x, int y, int colour) {
  std::uint8_t* bytes = gfx::layerBytes(layer);
  if (!bytes) return;
  const auto& font = gfx::kit().font;
  const auto ink = static_cast<std::uint8_t>(colour);
  bool anyDrawn = false;
  for (std::size_t k = 0; k < text.size(); ++k) {
    const auto code = static_cast<std::uint8_t>(text[k]);
    if (code == 0) break;  // a NUL ends the text
    const int left = x + glyphSide * static_cast<int>(k);
    const std::uint8_t* glyph = font.data() + code * std::size_t{glyphSide};
    const bool inside = left >= 0 && left <= pc::Machine::mode13hWidth - glyphSide && y >= 0 &&
                        y <= pc::Machine::mode13hHeight - glyphSide;
    if (inside ? printInnerGlyph(layer, bytes, glyph, left, y, ink)
               : printClippedGlyph(layer, bytes, glyph, left, y, ink)) {
      anyDrawn = true;
    }
  }
  if (anyDrawn) gfx::drawn(layer);
}
