#include "convert/palette_dither.h"

#include <algorithm>
#include <cstdlib>

namespace convert {
namespace {

constexpr int levelsOf[3] = {redLevels, greenLevels, blueLevels};
constexpr int strideOf[3] = {greenLevels * blueLevels, blueLevels, 1};

// Level i of n, evenly from 0 to 255, rounded half up.
constexpr int levelValue(int i, int n) { return (i * 255 * 2 + (n - 1)) / (2 * (n - 1)); }

// The nearest level of n to value (0..255); a value halfway between two takes the lower.
int nearestLevel(int value, int n) {
  int best = 0;
  for (int i = 1; i < n; ++i) {
    if (std::abs(levelValue(i, n) - value) < std::abs(levelValue(best, n) - value)) best = i;
  }
  return best;
}

}  // namespace

std::array<Rgb, 256> fixedPalette() {
  std::array<Rgb, 256> palette{};
  for (int r = 0; r < redLevels; ++r) {
    for (int g = 0; g < greenLevels; ++g) {
      for (int b = 0; b < blueLevels; ++b) {
        palette[static_cast<std::size_t>(r * strideOf[0] + g * strideOf[1] + b)] = {
            static_cast<std::uint8_t>(levelValue(r, redLevels)),
            static_cast<std::uint8_t>(levelValue(g, greenLevels)),
            static_cast<std::uint8_t>(levelValue(b, blueLevels))};
      }
    }
  }
  return palette;
}

std::vector<std::uint8_t> ditherToPalette(const std::vector<std::uint8_t>& rgb, int width, int height) {
  // The nearest level of every value a pixel can take once clamped, for each component.
  std::array<std::array<std::uint8_t, 256>, 3> nearest{};
  for (int c = 0; c < 3; ++c) {
    for (int v = 0; v < 256; ++v) nearest[c][v] = static_cast<std::uint8_t>(nearestLevel(v, levelsOf[c]));
  }
  const auto w = static_cast<std::size_t>(width);
  // Errors in sixteenths, for this row and the next, with a column spare at each side.
  std::vector<int> here(3 * (w + 2), 0);
  std::vector<int> below(3 * (w + 2), 0);
  std::vector<std::uint8_t> indices(w * static_cast<std::size_t>(height));
  for (std::size_t y = 0; y < static_cast<std::size_t>(height); ++y) {
    for (std::size_t x = 0; x < w; ++x) {
      int index = 0;
      for (std::size_t c = 0; c < 3; ++c) {
        const std::size_t at = 3 * (x + 1) + c;
        // The error so far, rounded to the nearest whole (halves up), on the pixel's value.
        const int value = std::clamp(rgb[3 * (y * w + x) + c] + ((here[at] + 8) >> 4), 0, 255);
        const int level = nearest[c][static_cast<std::size_t>(value)];
        const int error = value - levelValue(level, levelsOf[c]);
        index += level * strideOf[c];
        here[at + 3] += 7 * error;
        below[at - 3] += 3 * error;
        below[at] += 5 * error;
        below[at + 3] += error;
      }
      indices[y * w + x] = static_cast<std::uint8_t>(index);
    }
    here.swap(below);
    std::fill(below.begin(), below.end(), 0);
  }
  return indices;
}

}  // namespace convert
