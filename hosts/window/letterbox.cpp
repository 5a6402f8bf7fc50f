/*
 * Integer arithmetic that fits a 4:3 rectangle into the output, picks the upscale factors for it
 * and maps output positions back to source pixels. The other two functions take the rectangle from
 * displayArea as input, so a point maps correctly only with the area the frame was drawn in. No
 * state is kept between calls.
 */
#include "hosts/window/letterbox.h"

#include <algorithm>

namespace hosts {
namespace {

int ceilDiv(int a, int b) { return (a + b - 1) / b; }

int factorFor(int source, int target, int maxTextureSize) {
  if (source <= 0) return 1;
  const int wanted = std::max(1, ceilDiv(target, source));
  // The texture limit wins over the wanted factor, but never below 1: 640 into 1440 wants 3, and a
  // limit of 1024 gives 1.
  return std::clamp(maxTextureSize / source, 1, wanted);
}

}  // namespace

Area displayArea(int outputWidth, int outputHeight) {
  if (outputWidth <= 0 || outputHeight <= 0) return Area{};
  // Width 4 units for every 3 of height, limited by whichever side is short.
  int width = outputWidth;
  int height = width * 3 / 4;
  // For 1920x1080 the full width would need 1440 lines, so the height becomes 1080, the width 1440
  // and x 240.
  if (height > outputHeight) {
    height = outputHeight;
    width = height * 4 / 3;
  }
  return Area{(outputWidth - width) / 2, (outputHeight - height) / 2, width, height};
}

Prescale prescaleFor(int sourceWidth, int sourceHeight, const Area& area, int maxTextureSize) {
  return Prescale{factorFor(sourceWidth, area.width, maxTextureSize),
                  factorFor(sourceHeight, area.height, maxTextureSize)};
}

std::optional<SourcePoint> sourcePointAt(int outputX, int outputY, const Area& area, int sourceWidth,
                                         int sourceHeight) {
  if (area.width <= 0 || area.height <= 0 || sourceWidth <= 0 || sourceHeight <= 0) return std::nullopt;
  const auto scale = [](int offset, int areaSize, int sourceSize) {
    // Multiplied before dividing to keep precision, in 64 bits so that the product cannot
    // overflow.
    const long long scaled = static_cast<long long>(offset) * sourceSize / areaSize;
    return static_cast<int>(std::clamp<long long>(scaled, 0, sourceSize - 1));
  };
  // Points outside the area (on the borders) clamp to the nearest edge pixel.
  return SourcePoint{scale(std::max(0, outputX - area.x), area.width, sourceWidth),
                     scale(std::max(0, outputY - area.y), area.height, sourceHeight)};
}

}  // namespace hosts
