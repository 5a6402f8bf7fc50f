#pragma once
// The 320x200 screen in kitty's graphics protocol (also spoken by WezTerm, Ghostty and
// Konsole): RGB pixels, zlib-compressed (o=z), base64 in chunks of at most 4096 bytes, all
// with responses off (q=2). The image is shown at the cursor without moving it (C=1), at
// one terminal pixel per image pixel, so that a whole scale stays crisp.

#include <cstdint>
#include <string>
#include <string_view>

#include "hosts/terminal/sixel_encoder.h"
#include "pc/palette.h"

namespace hosts {

// The one image this program shows; the start-up query uses another id (31).
inline constexpr int kittyImageId = 6150;
inline constexpr std::string_view kittyDeleteImage = "\x1b_Ga=d,d=I,i=6150,q=2\x1b\\";

struct RgbPicture {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgb;  // row by row, three bytes a pixel
};

// The source rectangle (x, y, width, height) of a 320-wide picture of palette indices, each
// pixel made `scale` x `scale` pixels of its colour.
RgbPicture scaledRgb(const std::uint8_t* screen, int screenWidth, const pc::Palette& palette, int scale,
                     int x, int y, int width, int height);

// Transmits the image and places it at the cursor; an image of the same id is replaced.
std::string kittyShowImage(const RgbPicture& picture);

// Base64 of `bytes`, with padding.
std::string base64(std::string_view bytes);

}  // namespace hosts
