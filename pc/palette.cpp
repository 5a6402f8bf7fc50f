#include "pc/palette.h"

namespace pc {
namespace {

std::uint8_t dacTo8Bit(int six) { return static_cast<std::uint8_t>((six * 255 + 31) / 63); }

Rgb fromDac(int r, int g, int b) { return {dacTo8Bit(r), dacTo8Bit(g), dacTo8Bit(b)}; }

Palette buildDefaultPalette() {
  Palette p{};
  // The sixteen colours of the EGA, as 6-bit DAC values.
  static constexpr int ega[16][3] = {{0, 0, 0},    {0, 0, 42},   {0, 42, 0},   {0, 42, 42},
                                     {42, 0, 0},   {42, 0, 42},  {42, 21, 0},  {42, 42, 42},
                                     {21, 21, 21}, {21, 21, 63}, {21, 63, 21}, {21, 63, 63},
                                     {63, 21, 21}, {63, 21, 63}, {63, 63, 21}, {63, 63, 63}};
  for (int i = 0; i < 16; ++i) p[i] = fromDac(ega[i][0], ega[i][1], ega[i][2]);

  static constexpr int grey[16] = {0, 5, 8, 11, 14, 17, 20, 24, 28, 32, 36, 40, 45, 50, 56, 63};
  for (int i = 0; i < 16; ++i) p[16 + i] = fromDac(grey[i], grey[i], grey[i]);

  // Nine wheels of 24 hues: three intensities, each at three saturations. Each wheel walks
  // blue -> magenta -> red -> yellow -> green -> cyan -> back towards blue.
  // Each row: the five component steps from the wheel's low value to its high value.
  static constexpr int levels[9][5] = {{0, 16, 31, 47, 63}, {31, 39, 47, 55, 63}, {45, 49, 54, 58, 63},
                                       {0, 7, 14, 21, 28},  {14, 17, 21, 24, 28}, {20, 22, 24, 26, 28},
                                       {0, 4, 8, 12, 16},   {8, 10, 12, 14, 16},  {11, 12, 13, 15, 16}};
  int index = 32;
  for (const auto& steps : levels) {
    const int l = steps[0];
    const int h = steps[4];
    for (int s = 0; s < 4; ++s) p[index++] = fromDac(steps[s], l, h);  // blue -> magenta
    for (int s = 4; s > 0; --s) p[index++] = fromDac(h, l, steps[s]);  // magenta -> red
    for (int s = 0; s < 4; ++s) p[index++] = fromDac(h, steps[s], l);  // red -> yellow
    for (int s = 4; s > 0; --s) p[index++] = fromDac(steps[s], h, l);  // yellow -> green
    for (int s = 0; s < 4; ++s) p[index++] = fromDac(l, h, steps[s]);  // green -> cyan
    for (int s = 4; s > 0; --s) p[index++] = fromDac(l, steps[s], h);  // cyan -> blue
  }
  return p;  // 248-255 stay black
}

}  // namespace

const Palette& defaultVgaPalette() {
  static const Palette palette = buildDefaultPalette();
  return palette;
}

}  // namespace pc
