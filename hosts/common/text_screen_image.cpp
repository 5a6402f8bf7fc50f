#include "hosts/common/text_screen_image.h"

#include "pc/fonts.h"

namespace hosts {

TextScreenImage renderTextScreen(const pc::TextGrid& grid, const pc::Palette& palette) {
  constexpr int cellWidth = TextScreenImage::cellWidth;
  constexpr int cellHeight = TextScreenImage::cellHeight;
  TextScreenImage image;
  image.width = grid.columns() * cellWidth;
  image.height = grid.rows() * cellHeight;
  image.rgb.resize(static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 3);

  const auto& font = pc::consoleFont8x16();
  const pc::Rgb ink = palette[15];
  const pc::Rgb paper = palette[0];
  for (int y = 0; y < image.height; ++y) {
    const int row = y / cellHeight;
    const int glyphRow = y % cellHeight;
    for (int x = 0; x < image.width; ++x) {
      const std::uint8_t code = grid.at(row, x / cellWidth);
      const std::uint8_t bits = font[static_cast<std::size_t>(code * cellHeight + glyphRow)];
      // Bit 7 is the leftmost pixel of the glyph row.
      const bool set = (bits >> (7 - x % cellWidth)) & 1u;
      const pc::Rgb colour = set ? ink : paper;
      const std::size_t at =
          (static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width) +
           static_cast<std::size_t>(x)) * 3;
      image.rgb[at] = colour.r;
      image.rgb[at + 1] = colour.g;
      image.rgb[at + 2] = colour.b;
    }
  }
  return image;
}

}  // namespace hosts
