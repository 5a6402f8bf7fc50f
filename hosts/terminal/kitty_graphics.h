#pragma once
// The 320x200 screen in kitty's graphics protocol (also spoken by WezTerm, Ghostty and
// Konsole): RGB pixels, zlib-compressed (o=z), base64 in chunks of at most 4096 bytes, all
// with responses off (q=2). An image is shown at the top of the cursor's cell without moving
// the cursor (C=1), at one terminal pixel per image pixel, so that a whole scale stays crisp.

#include <cstdint>
#include <string>
#include <string_view>

#include "hosts/terminal/sixel_encoder.h"
#include "pc/machine.h"
#include "pc/palette.h"

namespace hosts {

// The picture is shown in bands, strips of at least kittyBandRows rows of the screen (see
// picture_strips.h), each an image of its own id from kittyFirstImageId on (the start-up
// query uses 31), so that only the bands that changed are sent again.
inline constexpr int kittyBandRows = 8;
inline constexpr int kittyMostBands = pc::Machine::mode13hHeight / kittyBandRows;
inline constexpr int kittyFirstImageId = 6150;

// Deletes every band, with its data. Made on the first call, after which it is safe to
// write from a signal handler.
std::string_view kittyDeletePicture();

struct RgbPicture {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgb;  // row by row, three bytes a pixel
};

// Each pixel in its palette colour.
RgbPicture rgbOf(const IndexedPicture& picture, const pc::Palette& palette);

// Transmits the image and places it at the cursor; an image of the same id is replaced.
std::string kittyShowImage(const RgbPicture& picture, int id);

// Base64 of `bytes`, with padding.
std::string base64(std::string_view bytes);

}  // namespace hosts
