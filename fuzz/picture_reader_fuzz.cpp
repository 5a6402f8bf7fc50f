// mosaiko-picture's readers (PNG, JPEG with its Exif segment, GIF, WebP, told apart by their
// first bytes) on arbitrary files: each either names what is wrong or gives a picture whose
// BMP is the program's 65,078 bytes, every pixel an entry of the fixed palette.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "convert/picture_reader.h"
#include "convert/picture_to_bmp.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::FILE* file = ::fmemopen(const_cast<std::uint8_t*>(data), size, "rb");
  if (!file) return 0;
  const convert::Reading reading = convert::readPictureFrom(file);
  std::fclose(file);
  if (!reading.picture) {
    if (reading.error.empty()) {
      std::fprintf(stderr, "picture_reader_fuzz: no picture and no reason\n");
      std::abort();
    }
    return 0;
  }
  const auto bmp = convert::bmpOf(*reading.picture);
  if (bmp.size() != 65078) std::abort();
  for (std::size_t i = 1078; i < bmp.size(); ++i) {
    if (bmp[i] >= 252) {
      std::fprintf(stderr, "picture_reader_fuzz: pixel %zu is entry %d, outside the palette\n", i, bmp[i]);
      std::abort();
    }
  }
  return 0;
}
