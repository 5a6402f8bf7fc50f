#pragma once
// The 256 colours of every converted picture and the Floyd-Steinberg dithering onto them.
// The palette is fixed, so the same pixels always give the same bytes: entry
// 42 r + 6 g + b holds red level r of 6, green level g of 7 and blue level b of 6 (the eye
// is keenest on green), each level spread evenly over 0 to 255 and rounded; entries 252 to
// 255 are black and never chosen. On a grid of levels the nearest colour is the nearest
// level of each component, so the choice needs no search and no floating point.

#include <array>
#include <cstdint>
#include <vector>

namespace convert {

struct Rgb {
  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;
  bool operator==(const Rgb&) const = default;
};

constexpr int redLevels = 6;
constexpr int greenLevels = 7;
constexpr int blueLevels = 6;

std::array<Rgb, 256> fixedPalette();

// The palette index of each pixel of `rgb` (width x height, three bytes a pixel), each
// pixel's error passed on 7/16 right, 3/16 down left, 5/16 down and 1/16 down right, row by
// row from the top, left to right, in whole sixteenths.
std::vector<std::uint8_t> ditherToPalette(const std::vector<std::uint8_t>& rgb, int width, int height);

}  // namespace convert
