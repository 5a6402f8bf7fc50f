#include "convert/area_resampler.h"

#include <algorithm>
#include <array>

namespace convert {
namespace {

// The shares of `count` source pixels in `outputCount` output pixels, where the fitted
// picture spans `fitted` box pixels from box pixel `offset` and an output pixel spans
// num / den box pixels. Lengths are in units of 1 / (count * den) box pixel, so that every
// edge falls on a whole unit: a source pixel is fitted * den units long, an output pixel
// num * count.
std::vector<std::vector<AreaShare>> sharesOf(std::int64_t count, std::int64_t fitted, std::int64_t offset,
                                             int outputCount, std::int64_t num, std::int64_t den) {
  std::vector<std::vector<AreaShare>> shares(static_cast<std::size_t>(count));
  const std::int64_t outputLength = num * count;
  for (std::int64_t u = 0; u < count; ++u) {
    const std::int64_t low = offset * count * den + u * fitted * den;
    const std::int64_t high = low + fitted * den;
    const std::int64_t first = std::max<std::int64_t>(0, low / outputLength);
    const std::int64_t last = std::min<std::int64_t>(outputCount - 1, (high - 1) / outputLength);
    for (std::int64_t to = first; to <= last; ++to) {
      const std::int64_t overlap = std::min(high, (to + 1) * outputLength) - std::max(low, to * outputLength);
      if (overlap > 0) {
        shares[static_cast<std::size_t>(u)].push_back(
            {static_cast<int>(to), static_cast<std::uint64_t>(overlap)});
      }
    }
  }
  return shares;
}

constexpr std::size_t outputPixels = static_cast<std::size_t>(bmpWidth) * bmpHeight;

}  // namespace

AreaResampler::AreaResampler(Size stored, Orientation orientation)
    : stored_(stored), orientation_(orientation), sums_(3 * outputPixels, 0) {
  if (stored.width <= 0 || stored.height <= 0) {
    stored_ = {0, 0};  // nothing to gather: black
    return;
  }
  const Size upright = orientedSize(stored, orientation);
  const Size fitted = fittedSize(upright);
  const std::int64_t left = (boxWidth - fitted.width) / 2;
  const std::int64_t top = (boxHeight - fitted.height) / 2;
  // An output pixel is 2 box pixels wide and 2.4 high: 640 / 320 and 480 / 200.
  columnShares_ = sharesOf(upright.width, fitted.width, left, bmpWidth, boxWidth / bmpWidth, 1);
  rowShares_ = sharesOf(upright.height, fitted.height, top, bmpHeight, boxHeight / 40, bmpHeight / 40);
  outputArea_ =
      static_cast<std::uint64_t>(2 * upright.width) * static_cast<std::uint64_t>(12 * upright.height);
  partial_.resize(3 * static_cast<std::size_t>(std::max(bmpWidth, bmpHeight)));
}

void AreaResampler::addRow(std::int64_t y, const std::uint8_t* rgba) {
  if (y < 0 || y >= stored_.height) return;
  std::fill(partial_.begin(), partial_.end(), 0);
  const bool alongRows = static_cast<int>(orientation_) < 5;
  // The stored row is an upright row (or column): gather it along that line first, then
  // spread the line's sums over the output rows (columns) it covers.
  for (std::int64_t x = 0; x < stored_.width; ++x) {
    const Place at = orientedPlace(x, y, stored_, orientation_);
    const std::uint8_t* pixel = rgba + 4 * x;
    const std::uint64_t alpha = pixel[3];
    if (alpha == 0) continue;
    const std::array<std::uint64_t, 3> value = {pixel[0] * alpha, pixel[1] * alpha, pixel[2] * alpha};
    const auto& shares = alongRows ? columnShares_[static_cast<std::size_t>(at.x)]
                                   : rowShares_[static_cast<std::size_t>(at.y)];
    for (const AreaShare& share : shares) {
      std::uint64_t* sum = &partial_[3 * static_cast<std::size_t>(share.to)];
      for (int c = 0; c < 3; ++c) sum[c] += share.weight * value[c];
    }
  }
  const Place line = orientedPlace(0, y, stored_, orientation_);
  if (alongRows) {
    for (const AreaShare& row : rowShares_[static_cast<std::size_t>(line.y)]) {
      std::uint64_t* out = &sums_[3 * static_cast<std::size_t>(row.to) * bmpWidth];
      for (std::size_t i = 0; i < 3 * static_cast<std::size_t>(bmpWidth); ++i)
        out[i] += row.weight * partial_[i];
    }
  } else {
    for (const AreaShare& column : columnShares_[static_cast<std::size_t>(line.x)]) {
      for (std::size_t outY = 0; outY < static_cast<std::size_t>(bmpHeight); ++outY) {
        std::uint64_t* out = &sums_[3 * (outY * bmpWidth + static_cast<std::size_t>(column.to))];
        for (std::size_t c = 0; c < 3; ++c) out[c] += column.weight * partial_[3 * outY + c];
      }
    }
  }
}

std::vector<std::uint8_t> AreaResampler::rgb() const {
  std::vector<std::uint8_t> out(sums_.size());
  if (outputArea_ == 0) return out;  // a picture without pixels is all black
  // The means, rounded half up; alpha's 255 comes off with the area.
  const std::uint64_t whole = outputArea_ * 255;
  for (std::size_t i = 0; i < sums_.size(); ++i) {
    out[i] = static_cast<std::uint8_t>(std::min<std::uint64_t>(255, (sums_[i] + whole / 2) / whole));
  }
  return out;
}

}  // namespace convert
