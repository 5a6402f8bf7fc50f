#pragma once
// The file the program reads: a Windows bitmap with the version 3 headers, 320x200, 8 bits a
// pixel, 256 palette entries, uncompressed, rows bottom-up, the pixels at byte 1,078.

#include <array>
#include <cstdint>
#include <vector>

#include "convert/palette_dither.h"

namespace convert {

constexpr std::size_t bmpFileSize = 14 + 40 + 4 * 256 + 320 * 200;

// `indices` are the 320 x 200 palette indices, row by row from the top.
std::vector<std::uint8_t> encodeBmp(const std::array<Rgb, 256>& palette,
                                    const std::vector<std::uint8_t>& indices);

}  // namespace convert
