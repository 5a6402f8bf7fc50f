/*
 * Builds the bitmap in one zero-filled buffer of fixed size: little-endian header fields at
 * absolute offsets, then the palette, then the rows in reverse order, so whatever is not written
 * stays zero.
 */
#include "convert/bmp_file.h"

#include <algorithm>

#include "convert/picture_size.h"

namespace convert {
namespace {

void put16(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t value) {
  bytes[at] = static_cast<std::uint8_t>(value);
  bytes[at + 1] = static_cast<std::uint8_t>(value >> 8);
}

void put32(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t value) {
  put16(bytes, at, value & 0xffff);
  put16(bytes, at + 2, value >> 16);
}

}  // namespace

std::vector<std::uint8_t> encodeBmp(const std::array<Rgb, 256>& palette,
                                    const std::vector<std::uint8_t>& indices) {
  constexpr std::size_t pixelsAt = 14 + 40 + 4 * 256;
  // BMP rows are padded to a multiple of four bytes; 320 already is one, so rows follow each other
  // without a gap.
  constexpr std::size_t rowBytes = bmpWidth;
  std::vector<std::uint8_t> bytes(bmpFileSize, 0);
  bytes[0] = 'B';
  bytes[1] = 'M';
  put32(bytes, 2, static_cast<std::uint32_t>(bmpFileSize));
  put32(bytes, 10, pixelsAt);
  put32(bytes, 14, 40);
  put32(bytes, 18, bmpWidth);
  put32(bytes, 22, bmpHeight);  // positive: bottom-up
  put16(bytes, 26, 1);
  put16(bytes, 28, 8);
  put32(bytes, 30, 0);  // no compression
  put32(bytes, 34, bmpWidth * bmpHeight);
  put32(bytes, 38, 2835);  // 72 dots an inch
  put32(bytes, 42, 2835);
  put32(bytes, 46, 256);
  // An entry is four bytes, blue first; the fourth is reserved and keeps its zero.
  for (std::size_t i = 0; i < palette.size(); ++i) {
    bytes[54 + 4 * i] = palette[i].blue;
    bytes[54 + 4 * i + 1] = palette[i].green;
    bytes[54 + 4 * i + 2] = palette[i].red;
  }
  // Only whole rows are copied: missing ones stay index 0, extra ones are ignored. Row 0 lands
  // last, at 1,078 + 199 * 320 = 64,758.
  for (std::size_t y = 0; y < static_cast<std::size_t>(bmpHeight) && (y + 1) * rowBytes <= indices.size();
       ++y) {
    std::copy_n(indices.begin() + static_cast<std::ptrdiff_t>(y * rowBytes), rowBytes,
                bytes.begin() + static_cast<std::ptrdiff_t>(pixelsAt + (bmpHeight - 1 - y) * rowBytes));
  }
  return bytes;
}

}  // namespace convert
