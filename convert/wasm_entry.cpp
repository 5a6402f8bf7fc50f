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

// Room in the module's memory for the page to write into; null where there is none.
EMSCRIPTEN_KEEPALIVE std::uint8_t* mosaikoBuffer(std::size_t size) {
  return static_cast<std::uint8_t*>(std::malloc(size));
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
