// WebP through libwebp: a picture of up to 16 megapixels decoded as it is, a larger one
// scaled down while it is decoded.
#include <webp/decode.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "convert/picture_reader.h"

namespace convert {
namespace {

std::string messageOf(VP8StatusCode status) {
  switch (status) {
    case VP8_STATUS_NOT_ENOUGH_DATA: return truncatedMessage;
    case VP8_STATUS_UNSUPPORTED_FEATURE: return "a WebP this command cannot read (an animation?)";
    case VP8_STATUS_OUT_OF_MEMORY: return "out of memory";
    default: return "not a WebP libwebp can read";
  }
}

// Frees the pixels libwebp allocated for the output on each way out after the decode, a failed one
// included.
struct DecodedBuffer {
  WebPDecBuffer* buffer = nullptr;
  ~DecodedBuffer() {
    if (buffer) WebPFreeDecBuffer(buffer);
  }
};

}  // namespace

Reading readWebp(std::FILE* file) {
  std::vector<std::uint8_t> bytes;
  std::uint8_t chunk[65536];
  // WebPDecode takes the compressed file in one piece, so it is gathered whole first.
  for (std::size_t got = 0; (got = std::fread(chunk, 1, sizeof chunk, file)) > 0;) {
    bytes.insert(bytes.end(), chunk, chunk + got);
  }
  WebPDecoderConfig config;
  if (!WebPInitDecoderConfig(&config)) return {std::nullopt, "not a WebP libwebp can read"};
  // This parses only the headers, so a picture too large is refused before its pixels are decoded.
  const VP8StatusCode features = WebPGetFeatures(bytes.data(), bytes.size(), &config.input);
  if (features != VP8_STATUS_OK) return {std::nullopt, messageOf(features)};
  const Size stored{config.input.width, config.input.height};
  if (const auto refusal = sizeRefusal(stored)) return {std::nullopt, *refusal};
  if (static_cast<std::uint64_t>(stored.width * stored.height) > largestUnscaledPixelCount) {
    // A whole number of pixels for each decoded one, still two decoded for each of the box's.
    const Size fitted = fittedSize(stored);
    // For 8000x6000 the fitted size is 640x480, so across is 8000 / 1280 = 6, down is 6000 / 960 =
    // 6, and the picture is decoded at 1334x1000. The smaller of the two serves both sides, which
    // keeps the aspect but for rounding.
    const std::int64_t across = stored.width / (2 * fitted.width);
    const std::int64_t down = stored.height / (2 * fitted.height);
    // At least 1, since the sides are divided by it below.
    const std::int64_t step = std::max<std::int64_t>(1, std::min(across, down));
    config.options.use_scaling = 1;
    config.options.scaled_width = static_cast<int>((stored.width + step - 1) / step);
    config.options.scaled_height = static_cast<int>((stored.height + step - 1) / step);
  }
  config.output.colorspace = MODE_RGBA;
  const VP8StatusCode status = WebPDecode(bytes.data(), bytes.size(), &config);
  DecodedBuffer decoded{&config.output};
  if (status != VP8_STATUS_OK) return {std::nullopt, messageOf(status)};
  Reading reading;
  // The decoded size, which is smaller than the stored one after scaling, is what the resampler
  // must be told.
  const Size size{config.output.width, config.output.height};
  reading.picture.emplace(size, Orientation::upright);
  // MODE_RGBA makes u.RGBA the member of the union in use. Its pixels go when `decoded` does, so
  // the rows are handed over before the return.
  const WebPRGBABuffer& pixels = config.output.u.RGBA;
  for (std::int64_t y = 0; y < size.height; ++y) {
    // The stride is libwebp's own distance in bytes between rows, not assumed to be 4 * width.
    reading.picture->addRow(
        y, pixels.rgba + static_cast<std::size_t>(y) * static_cast<std::size_t>(pixels.stride));
  }
  return reading;
}

}  // namespace convert
