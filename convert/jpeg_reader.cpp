// JPEG through libjpeg-turbo, scaled down while it is decoded where the picture has over 16
// megapixels, and turned upright by the orientation in its Exif segment.
#include <cstdio>
// After cstdio, which jpeglib.h expects to have been included.
#include <jerror.h>
#include <jpeglib.h>

#include <csetjmp>
#include <string>
#include <vector>

#include "convert/picture_reader.h"

namespace convert {
namespace {

struct JpegErrors {
  jpeg_error_mgr manager{};
  std::jmp_buf jump{};
  bool truncated = false;
  char message[JMSG_LENGTH_MAX] = {};
};

[[noreturn]] void onError(j_common_ptr decoder) {
  auto* errors = reinterpret_cast<JpegErrors*>(decoder->err);
  (*decoder->err->format_message)(decoder, errors->message);
  std::longjmp(errors->jump, 1);
}

// A warning is passed over, as browsers pass over a damaged stretch, except the one for data
// that stops early: libjpeg would fill the rest of the picture with grey.
void onMessage(j_common_ptr decoder, int level) {
  auto* errors = reinterpret_cast<JpegErrors*>(decoder->err);
  if (level < 0 && decoder->err->msg_code == JWRN_JPEG_EOF) {
    errors->truncated = true;
    std::longjmp(errors->jump, 1);
  }
}

// For a picture over 16 megapixels, the largest of 1/2, 1/4 and 1/8 that still leaves two
// decoded pixels for each pixel of the box on either side; 1 where none does.
unsigned scaleDenominator(Size upright) {
  if (static_cast<std::uint64_t>(upright.width * upright.height) <= largestUnscaledPixelCount) return 1;
  const Size fitted = fittedSize(upright);
  for (unsigned denominator : {8u, 4u, 2u}) {
    const std::int64_t d = denominator;
    if ((upright.width + d - 1) / d >= 2 * fitted.width &&
        (upright.height + d - 1) / d >= 2 * fitted.height) {
      return denominator;
    }
  }
  return 1;
}

void cmykToRgba(std::uint8_t* pixels, std::size_t count, bool inverted) {
  for (std::size_t i = 0; i < count; ++i) {
    std::uint8_t* p = pixels + 4 * i;
    // Adobe's CMYK JPEGs store every component inverted.
    const unsigned k = inverted ? p[3] : 255u - p[3];
    for (int c = 0; c < 3; ++c) {
      const unsigned ink = inverted ? p[c] : 255u - p[c];
      p[c] = static_cast<std::uint8_t>((ink * k + 127) / 255);
    }
    p[3] = 255;
  }
}

struct JpegSource {
  JpegErrors errors;
  std::string refusal;
  std::vector<std::uint8_t> row;
};

// libjpeg's errors jump back into this function: every object that must be destroyed lives
// in `source` or `reading`, which the caller owns.
bool decode(jpeg_decompress_struct& decoder, std::FILE* file, JpegSource& source, Reading& reading) {
  if (setjmp(source.errors.jump)) return false;
  jpeg_create_decompress(&decoder);
  jpeg_stdio_src(&decoder, file);
  jpeg_save_markers(&decoder, JPEG_APP0 + 1, 0xffff);
  jpeg_read_header(&decoder, TRUE);
  const Size stored{decoder.image_width, decoder.image_height};
  if (const auto refusal = sizeRefusal(stored)) {
    source.refusal = *refusal;
    return false;
  }
  Orientation orientation = Orientation::upright;
  for (jpeg_saved_marker_ptr marker = decoder.marker_list; marker; marker = marker->next) {
    if (marker->marker != JPEG_APP0 + 1) continue;
    orientation = app1Orientation(marker->data, marker->data_length);
    if (orientation != Orientation::upright) break;
  }
  const bool cmyk = decoder.jpeg_color_space == JCS_CMYK || decoder.jpeg_color_space == JCS_YCCK;
  decoder.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_RGBA;
  decoder.scale_num = 1;
  decoder.scale_denom = scaleDenominator(orientedSize(stored, orientation));
  jpeg_start_decompress(&decoder);
  const Size decoded{decoder.output_width, decoder.output_height};
  reading.picture.emplace(decoded, orientation);
  source.row.resize(4 * static_cast<std::size_t>(decoded.width));
  while (decoder.output_scanline < decoder.output_height) {
    const auto y = static_cast<std::int64_t>(decoder.output_scanline);
    JSAMPROW rows[1] = {source.row.data()};
    if (jpeg_read_scanlines(&decoder, rows, 1) != 1) break;
    if (cmyk)
      cmykToRgba(source.row.data(), static_cast<std::size_t>(decoded.width), decoder.saw_Adobe_marker);
    reading.picture->addRow(y, source.row.data());
  }
  return true;
}

}  // namespace

Reading readJpeg(std::FILE* file) {
  JpegSource source;
  Reading reading;
  jpeg_decompress_struct decoder{};
  decoder.err = jpeg_std_error(&source.errors.manager);
  source.errors.manager.error_exit = onError;
  source.errors.manager.emit_message = onMessage;
  const bool read = decode(decoder, file, source, reading);
  jpeg_destroy_decompress(&decoder);
  if (read) return reading;
  if (source.errors.truncated) return {std::nullopt, truncatedMessage};
  if (!source.refusal.empty()) return {std::nullopt, source.refusal};
  return {std::nullopt, std::string("not a JPEG libjpeg can read: ") + source.errors.message};
}

}  // namespace convert
