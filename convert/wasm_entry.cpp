// The page's way into the conversion: it hands over the pixels the browser decoded (RGBA,
// upright) and takes back the BMP, the same bytes the desktop command makes of them.
#include <emscripten/emscripten.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "convert/bmp_file.h"
#include "convert/picture_size.h"
#include "convert/picture_to_bmp.h"

extern "C" {

// Room for the pixels of a width x height picture, or null where it may not be converted.
EMSCRIPTEN_KEEPALIVE std::uint8_t* mosaikoPictureBuffer(int width, int height) {
  if (convert::sizeRefusal({width, height})) return nullptr;
  return static_cast<std::uint8_t*>(
      std::malloc(4 * static_cast<std::size_t>(width) * static_cast<std::size_t>(height)));
}

EMSCRIPTEN_KEEPALIVE void mosaikoFreeBuffer(void* buffer) { std::free(buffer); }

EMSCRIPTEN_KEEPALIVE int mosaikoBmpSize() { return static_cast<int>(convert::bmpFileSize); }

// Writes the BMP of the picture at `rgba` to `out` (mosaikoBmpSize() bytes); 0 where the
// picture may not be converted.
EMSCRIPTEN_KEEPALIVE int mosaikoConvertPicture(const std::uint8_t* rgba, int width, int height,
                                               std::uint8_t* out) {
  if (!rgba || !out || convert::sizeRefusal({width, height})) return 0;
  const auto bmp = convert::bmpOfRgba(rgba, width, height);
  std::copy(bmp.begin(), bmp.end(), out);
  return 1;
}
}
