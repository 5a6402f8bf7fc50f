#pragma once
// The whole conversion of decoded pixels into the program's BMP, for the desktop command and
// the page alike.

#include <cstdint>
#include <vector>

#include "convert/area_resampler.h"

namespace convert {

// The BMP of what the resampler gathered: dithered onto the fixed palette.
std::vector<std::uint8_t> bmpOf(const AreaResampler& picture);

// The BMP of a picture held whole, `width` x `height` RGBA pixels (not premultiplied), upright.
std::vector<std::uint8_t> bmpOfRgba(const std::uint8_t* rgba, std::int64_t width, std::int64_t height);

}  // namespace convert
