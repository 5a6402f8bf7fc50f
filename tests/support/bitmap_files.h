#pragma once
// Picture files and what the program must make of them: a builder of 320x200 8-bit bitmaps,
// and an independent model of how the loader turns any file's bytes into the two-tone
// picture (palette at 54, pixel rows from 1,078, bottom row first).

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "pc/machine.h"
#include "support/capture_files.h"

namespace support {

struct PaletteEntry {
  std::uint8_t blue = 0, green = 0, red = 0, reserved = 0;
};
using BitmapPalette = std::array<PaletteEntry, 256>;

inline constexpr int pictureWidth = pc::Machine::mode13hWidth;
inline constexpr int pictureHeight = pc::Machine::mode13hHeight;
inline constexpr std::size_t pictureBytes = pc::Machine::mode13hBytes;
inline constexpr std::uint8_t ink = 15;
inline constexpr std::uint8_t paper = 0;

// A standard 320x200 bitmap with 8 bits a pixel and 256 palette entries, every entry black
// and every pixel index 0 until set. The file stores the rows bottom-up, as bitmaps do.
class Bitmap {
 public:
  Bitmap();
  Bitmap(const BitmapPalette& palette, const std::vector<std::uint8_t>& indices);

  void setColour(std::size_t index, PaletteEntry colour);
  // Pixel (x, y) of the picture, y counted from the top row.
  void setPixel(int x, int y, std::uint8_t index);
  // The same pixel by the row's place in the file: 0 is the first row of the pixel data.
  void setPixelInFileRow(int fileRow, int x, std::uint8_t index);
  // Cuts the file to `length` bytes, or lengthens it by `count` bytes of `value`.
  void truncate(std::size_t length) { bytes_.resize(length); }
  void append(std::size_t count, std::uint8_t value) { bytes_.append(count, static_cast<char>(value)); }

  const std::string& bytes() const { return bytes_; }

 private:
  std::string bytes_;
};

// Little-endian fields for hand-made headers.
void putLe16(std::string& bytes, std::size_t offset, std::uint16_t value);
void putLe32(std::string& bytes, std::size_t offset, std::uint32_t value);

void writeBytes(const std::filesystem::path& file, const std::string& bytes);

// The two-tone picture (15 or 0 per pixel, 320 * y + x) that reading `fileBytes` at the
// fixed offsets gives: an entry is ink when its blue, green and red, each divided by 4 and
// rounded down, add up to 93 or more; bytes past the end of the file read as 0.
std::vector<std::uint8_t> twoToneOf(const std::string& fileBytes);

// How a captured 320x200 screen differs from a layer image shown in the default palette:
// the number of pixels that differ and a description of the first of them.
struct ScreenDifference {
  long differing = 0;
  std::string first;
};
ScreenDifference compareScreen(const RgbImage& screen, const std::vector<std::uint8_t>& image);

}  // namespace support
