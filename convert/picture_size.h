#pragma once
// The sizes every conversion works to: a picture is fitted into the 640x480 box the 320x200
// mode is shown in, then taken down to the mode's 320x200 pixels.

#include <cstdint>
#include <optional>
#include <string>

namespace convert {

constexpr int boxWidth = 640;
constexpr int boxHeight = 480;
constexpr int bmpWidth = 320;
constexpr int bmpHeight = 200;
// Larger pictures are refused before any of their pixels is read.
constexpr std::uint64_t largestPixelCount = 100'000'000;
// Larger pictures are scaled down while they are decoded, where the decoder can; smaller ones
// are decoded whole, as the web page has the browser decode them, so that both convert the
// same pixels.
constexpr std::uint64_t largestUnscaledPixelCount = 16'000'000;

struct Size {
  std::int64_t width = 0;
  std::int64_t height = 0;
  bool operator==(const Size&) const = default;
};

// The picture's size once fitted into the box, its aspect kept: one side fills the box, the
// other is rounded to the nearest pixel (at least 1).
Size fittedSize(Size picture);

// Why a picture of this size is not read, or nothing where it may be.
std::optional<std::string> sizeRefusal(Size picture);

}  // namespace convert
