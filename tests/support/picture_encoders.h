#pragma once
// Small pictures written in the formats mosaiko-picture reads, with the same libraries it
// reads them with, so that each test makes the files it needs.

#include <cstdint>
#include <filesystem>
#include <vector>

namespace support {

// Pixels of a picture, red, green, blue, alpha, row by row from the top.
struct Rgba {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;
  Rgba(int w, int h)
      : width(w), height(h), pixels(4 * static_cast<std::size_t>(w) * static_cast<std::size_t>(h)) {}
  std::uint8_t* at(int x, int y) { return &pixels[4 * (static_cast<std::size_t>(y) * width + x)]; }
  void set(int x, int y, std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a = 255) {
    std::uint8_t* p = at(x, y);
    p[0] = r, p[1] = g, p[2] = b, p[3] = a;
  }
};

void writePng(const std::filesystem::path& file, const Rgba& picture);
// A baseline JPEG at `quality`, with an Exif segment holding `orientation` where it is not 0.
void writeJpeg(const std::filesystem::path& file, const Rgba& picture, int orientation, int quality = 95);
// A GIF of the picture's colours, which must number 256 at most; alpha 0 is transparent.
void writeGif(const std::filesystem::path& file, const Rgba& picture);
void writeLosslessWebp(const std::filesystem::path& file, const Rgba& picture);

// The first bytes of a PNG that claims `width` x `height` pixels: its header and an empty
// data chunk, each with its right check sum.
void writePngHeaderOnly(const std::filesystem::path& file, std::uint32_t width, std::uint32_t height);

}  // namespace support
