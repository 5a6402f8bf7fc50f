#pragma once
// The default palette of the 256-colour mode as the VGA BIOS loads it.

#include <array>
#include <cstdint>

namespace pc {

struct Rgb {
  std::uint8_t r = 0, g = 0, b = 0;
  bool operator==(const Rgb&) const = default;
};

using Palette = std::array<Rgb, 256>;

// Colours 0-15 the standard sixteen, 16-31 a grey ramp, 32-247 the hue wheels, the rest black.
// Components are scaled from the DAC's 6 bits to 8 bits.
const Palette& defaultVgaPalette();

}  // namespace pc
