#pragma once
// Reading what --capture wrote: the numbered files of a capture directory, the text of a
// .txt and the pixels of a .png.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "pc/palette.h"

namespace support {

// The file names in `dir` ("001.png", "001.txt", ...), sorted; empty if there is no dir.
std::vector<std::string> captureFiles(const std::filesystem::path& dir);

// The whole file as it is on disk; nothing if it cannot be read.
std::optional<std::string> readFile(const std::filesystem::path& file);

struct RgbImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgb;  // row by row, three bytes a pixel

  pc::Rgb at(int x, int y) const {
    const std::size_t i =
        (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 3;
    return {rgb[i], rgb[i + 1], rgb[i + 2]};
  }
};

struct RgbaImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;  // row by row, four bytes a pixel

  const std::uint8_t* at(int x, int y) const {
    return &rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                  static_cast<std::size_t>(x)) *
                 4];
  }
};

// A PNG decoded to 8-bit RGB or RGBA; nothing if it is not a readable PNG.
std::optional<RgbImage> readPng(const std::filesystem::path& file);
std::optional<RgbaImage> readRgbaPng(const std::filesystem::path& file);

}  // namespace support
