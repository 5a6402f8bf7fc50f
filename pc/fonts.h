#pragma once
// The PC's two fonts, compiled in from Debian's console-data when the project is built.
// Each glyph is one byte a row, top row first, bit 7 the leftmost pixel.

#include <array>
#include <cstdint>

namespace pc {

// The 8x8 graphics font of the video BIOS, code page 437: glyph n at bytes 8n..8n+7.
const std::array<std::uint8_t, 256 * 8>& biosFont8x8();
// The 8x16 font of the console and the text screens: glyph n at bytes 16n..16n+15.
const std::array<std::uint8_t, 256 * 16>& consoleFont8x16();

}  // namespace pc
