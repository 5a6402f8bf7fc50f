/*
 * Both functions end in the same dithering and encoding, so pixels held whole take the path of
 * those gathered row by row.
 */
#include "convert/picture_to_bmp.h"

#include "convert/bmp_file.h"
#include "convert/palette_dither.h"

namespace convert {

std::vector<std::uint8_t> bmpOf(const AreaResampler& picture) {
  return encodeBmp(fixedPalette(), ditherToPalette(picture.rgb(), bmpWidth, bmpHeight));
}

std::vector<std::uint8_t> bmpOfRgba(const std::uint8_t* rgba, std::int64_t width, std::int64_t height) {
  AreaResampler picture({width, height}, Orientation::upright);
  // Rows lie without padding, 4 * width bytes apart.
  for (std::int64_t y = 0; y < height; ++y) picture.addRow(y, rgba + 4 * width * y);
  return bmpOf(picture);
}

}  // namespace convert
