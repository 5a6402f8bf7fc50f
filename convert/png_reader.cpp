// PNG through libpng, row by row: only one row of the picture is held at a time, except for
// an interlaced picture, whose rows are whole only after its last pass.
#include <png.h>

#include <csetjmp>
#include <string>
#include <vector>

#include "convert/picture_reader.h"

namespace convert {
namespace {

// An interlaced picture is held whole while its passes fill it in.
constexpr std::uint64_t largestInterlacedPixelCount = 32'000'000;

struct PngSource {
  std::FILE* file = nullptr;
  bool truncated = false;
  std::string error;
  std::vector<std::uint8_t> row;
  std::vector<std::uint8_t> whole;
  std::vector<png_bytep> rows;
};

void readBytes(png_structp png, png_bytep out, std::size_t size) {
  auto* source = static_cast<PngSource*>(png_get_io_ptr(png));
  if (std::fread(out, 1, size, source->file) != size) {
    source->truncated = true;
    png_error(png, "truncated");
  }
}

void onError(png_structp png, png_const_charp message) {
  auto* source = static_cast<PngSource*>(png_get_error_ptr(png));
  if (source->error.empty()) source->error = source->truncated ? truncatedMessage : message;
  png_longjmp(png, 1);
}

void onWarning(png_structp, png_const_charp) {}

// libpng's errors jump back into this function: every object that must be destroyed lives
// in `source` or `reading`, which the caller owns.
bool decode(png_structp png, png_infop info, PngSource& source, Reading& reading) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_read_fn(png, &source, readBytes);
  png_read_info(png, info);
  const Size stored{png_get_image_width(png, info), png_get_image_height(png, info)};
  if (const auto refusal = sizeRefusal(stored)) {
    source.error = *refusal;
    return false;
  }
  Orientation orientation = Orientation::upright;
  png_uint_32 exifSize = 0;
  png_bytep exif = nullptr;
  if (png_get_eXIf_1(png, info, &exifSize, &exif) != 0) orientation = exifOrientation(exif, exifSize);

  // Every kind of PNG as 8-bit RGBA: palettes and small greys expanded, transparency
  // made alpha, 16 bits rounded to 8, greys made colour, opaque pictures given alpha.
  png_set_expand(png);
  png_set_scale_16(png);
  png_set_gray_to_rgb(png);
  png_set_add_alpha(png, 0xff, PNG_FILLER_AFTER);
  const int passes = png_set_interlace_handling(png);
  png_read_update_info(png, info);
  reading.picture.emplace(stored, orientation);
  const auto width = static_cast<std::size_t>(stored.width);
  const auto height = static_cast<std::size_t>(stored.height);
  if (passes == 1) {
    source.row.resize(4 * width);
    for (std::size_t y = 0; y < height; ++y) {
      png_read_row(png, source.row.data(), nullptr);
      reading.picture->addRow(static_cast<std::int64_t>(y), source.row.data());
    }
    return true;
  }
  if (width * height > largestInterlacedPixelCount) {
    source.error = "an interlaced PNG of over 32 megapixels, more than is held in memory to read one";
    return false;
  }
  source.whole.resize(4 * width * height);
  source.rows.resize(height);
  for (std::size_t y = 0; y < height; ++y) source.rows[y] = source.whole.data() + 4 * width * y;
  png_read_image(png, source.rows.data());
  for (std::size_t y = 0; y < height; ++y)
    reading.picture->addRow(static_cast<std::int64_t>(y), source.rows[y]);
  return true;
}

}  // namespace

Reading readPng(std::FILE* file) {
  PngSource source;
  source.file = file;
  Reading reading;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &source, onError, onWarning);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!png || !info) {
    png_destroy_read_struct(&png, &info, nullptr);
    return {std::nullopt, "out of memory"};
  }
  const bool read = decode(png, info, source, reading);
  png_destroy_read_struct(&png, &info, nullptr);
  if (!read) return {std::nullopt, source.error.empty() ? "not a PNG libpng can read" : source.error};
  return reading;
}

}  // namespace convert
