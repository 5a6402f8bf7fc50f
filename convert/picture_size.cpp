/*
 * Size arithmetic in 64-bit integers alone: one function scales a size to the box, the other words
 * the refusal of a size out of bounds.
 */
#include "convert/picture_size.h"

#include <algorithm>

namespace convert {

Size fittedSize(Size picture) {
  const std::int64_t w = picture.width;
  const std::int64_t h = picture.height;
  if (w <= 0 || h <= 0) return {0, 0};
  // Compares the aspects crosswise so that no division rounds before the choice is made.
  if (w * boxHeight >= h * boxWidth) {
    // Adding half the divisor rounds to nearest: 1000x333 gives (426240 + 1000) / 2000 = 213, so
    // 640x213.
    return {boxWidth, std::max<std::int64_t>(1, (2 * h * boxWidth + w) / (2 * w))};
  }
  return {std::max<std::int64_t>(1, (2 * w * boxHeight + h) / (2 * h)), boxHeight};
}

std::optional<std::string> sizeRefusal(Size picture) {
  if (picture.width <= 0 || picture.height <= 0) return "the picture has no pixels";
  const auto pixels = static_cast<std::uint64_t>(picture.width) * static_cast<std::uint64_t>(picture.height);
  // Sides over a billion are refused by themselves, as their product could wrap round 64 bits.
  if (picture.width > 1'000'000'000 || picture.height > 1'000'000'000 || pixels > largestPixelCount) {
    return "the picture is " + std::to_string(picture.width) + "x" + std::to_string(picture.height) +
           " pixels, over the 100 megapixels a picture may have";
  }
  return std::nullopt;
}

}  // namespace convert
