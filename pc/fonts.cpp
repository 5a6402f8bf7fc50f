/*
 * Returns references to the compiled-in glyph tables, so no call copies a font.
 */
#include "pc/fonts.h"

#include "pc/fonts_data.h"

namespace pc {

const std::array<std::uint8_t, 256 * 8>& biosFont8x8() { return fontdata::biosFont8x8Data; }

const std::array<std::uint8_t, 256 * 16>& consoleFont8x16() { return fontdata::consoleFont8x16Data; }

}  // namespace pc
