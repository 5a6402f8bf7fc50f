/*
 * Builds 8-bit bitmap files in memory, works out the two-tone picture their bytes should give, and
 * compares a captured screen with such a picture. The builder and the model use the same fixed
 * offsets, palette at 54 and pixels at 1078, and both turn the rows over because the file starts
 * with the bottom one. The model works on raw bytes, so it also accepts files that were cut short
 * or damaged.
 */
#include "support/bitmap_files.h"

#include <fstream>
#include <sstream>

#include "pc/palette.h"

namespace support {

// Overwrites bytes that must already be there; the string does not grow. 1078 is 0x0436 and is
// stored as 0x36, 0x04.
void putLe16(std::string& bytes, std::size_t offset, std::uint16_t value) {
  bytes[offset] = static_cast<char>(value & 0xFF);
  bytes[offset + 1] = static_cast<char>(value >> 8);
}

void putLe32(std::string& bytes, std::size_t offset, std::uint32_t value) {
  putLe16(bytes, offset, static_cast<std::uint16_t>(value & 0xFFFF));
  putLe16(bytes, offset + 2, static_cast<std::uint16_t>(value >> 16));
}

// The pixels start at 1078: 14 bytes of file header, 40 of info header and 256 palette entries of
// 4 bytes. Rows of 320 bytes are already a multiple of four, so they need no padding.
Bitmap::Bitmap() : bytes_(1078 + pictureBytes, '\0') {
  bytes_[0] = 'B';
  bytes_[1] = 'M';
  putLe32(bytes_, 2, static_cast<std::uint32_t>(bytes_.size()));
  putLe32(bytes_, 10, 1078);
  putLe32(bytes_, 14, 40);
  putLe32(bytes_, 18, pictureWidth);
  putLe32(bytes_, 22, pictureHeight);
  putLe16(bytes_, 26, 1);
  putLe16(bytes_, 28, 8);
  putLe32(bytes_, 34, static_cast<std::uint32_t>(pictureBytes));
  putLe32(bytes_, 38, 2835);
  putLe32(bytes_, 42, 2835);
  putLe32(bytes_, 46, 256);
}

// The indices run from the top row down; at() throws if there are too few of them.
Bitmap::Bitmap(const BitmapPalette& palette, const std::vector<std::uint8_t>& indices) : Bitmap() {
  for (std::size_t i = 0; i < palette.size(); ++i) setColour(i, palette[i]);
  for (int y = 0; y < pictureHeight; ++y) {
    for (int x = 0; x < pictureWidth; ++x)
      setPixel(x, y, indices.at(static_cast<std::size_t>(y * pictureWidth + x)));
  }
}

void Bitmap::setColour(std::size_t index, PaletteEntry colour) {
  const std::size_t entry = 54 + 4 * index;
  bytes_[entry] = static_cast<char>(colour.blue);
  bytes_[entry + 1] = static_cast<char>(colour.green);
  bytes_[entry + 2] = static_cast<char>(colour.red);
  bytes_[entry + 3] = static_cast<char>(colour.reserved);
}

void Bitmap::setPixel(int x, int y, std::uint8_t index) {
  // Picture row 0 becomes file row 199, and row 199 becomes file row 0.
  setPixelInFileRow(pictureHeight - 1 - y, x, index);
}

void Bitmap::setPixelInFileRow(int fileRow, int x, std::uint8_t index) {
  bytes_[1078 + static_cast<std::size_t>(fileRow * pictureWidth + x)] = static_cast<char>(index);
}

void writeBytes(const std::filesystem::path& file, const std::string& bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::vector<std::uint8_t> twoToneOf(const std::string& fileBytes) {
  const auto byteAt = [&](std::size_t offset) -> unsigned {
    // The cast to unsigned char keeps bytes above 127 from turning negative.
    return offset < fileBytes.size() ? static_cast<unsigned char>(fileBytes[offset]) : 0u;
  };
  std::array<std::uint8_t, 256> inkOf{};
  for (std::size_t i = 0; i < 256; ++i) {
    // Each part is divided before adding, and the order matters: 127, 127 and 119 give 31 + 31 +
    // 29 = 91, which is paper, while dividing their sum of 373 would give 93, which is ink.
    const unsigned sum = byteAt(54 + 4 * i) / 4 + byteAt(55 + 4 * i) / 4 + byteAt(56 + 4 * i) / 4;
    inkOf[i] = sum >= 93 ? ink : paper;
  }
  std::vector<std::uint8_t> image(pictureBytes, paper);
  for (std::size_t fileRow = 0; fileRow < pictureHeight; ++fileRow) {
    const std::size_t y = pictureHeight - 1 - fileRow;
    for (std::size_t x = 0; x < pictureWidth; ++x) {
      image[y * pictureWidth + x] = inkOf[byteAt(1078 + fileRow * pictureWidth + x)];
    }
  }
  return image;
}

ScreenDifference compareScreen(const RgbImage& screen, const std::vector<std::uint8_t>& image) {
  ScreenDifference difference;
  if (screen.width != pictureWidth || screen.height != pictureHeight) {
    // A capture of the wrong size counts as wholly different, so a check for zero differences
    // fails, and no pixel is read outside it.
    difference.differing = static_cast<long>(pictureBytes);
    std::ostringstream text;
    text << "the capture is " << screen.width << "x" << screen.height << ", not 320x200";
    difference.first = text.str();
    return difference;
  }
  const pc::Palette& palette = pc::defaultVgaPalette();
  for (int y = 0; y < pictureHeight; ++y) {
    for (int x = 0; x < pictureWidth; ++x) {
      const std::uint8_t colour = image[static_cast<std::size_t>(y * pictureWidth + x)];
      const pc::Rgb shown = screen.at(x, y);
      if (shown == palette[colour]) continue;
      // The count goes up for each mismatch, but only the first one, found while the count is
      // still 0, is described.
      if (difference.differing++ == 0) {
        std::ostringstream text;
        text << "pixel (" << x << ", " << y << ") shows rgb(" << int{shown.r} << ", " << int{shown.g} << ", "
             << int{shown.b} << "), expected colour " << int{colour};
        difference.first = text.str();
      }
    }
  }
  return difference;
}

}  // namespace support
