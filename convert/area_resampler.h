#pragma once
// Takes a picture, row by row as it is decoded, to the 320x200 pixels of the same picture
// fitted into the 640x480 box on black (aspect kept, centred). Each output pixel is the
// exact area-weighted mean of the picture under it, in whole numbers only, so the same
// pixels give the same result on every machine. Rows may come in any order (an interlaced
// picture's do); a row that never comes is black, as is the box around the picture.

#include <cstdint>
#include <vector>

#include "convert/orientation.h"
#include "convert/picture_size.h"

namespace convert {

// The length a source pixel shares with one output column (or row), in whole units.
struct AreaShare {
  int to = 0;
  std::uint64_t weight = 0;
};

class AreaResampler {
 public:
  // `stored` is the picture as decoded, before `orientation` turns it upright.
  AreaResampler(Size stored, Orientation orientation);

  // Row `y` of the stored picture: width x 4 bytes, red, green, blue, alpha (not
  // premultiplied). A pixel that is not opaque shows the black behind it.
  void addRow(std::int64_t y, const std::uint8_t* rgba);

  // The 320x200 pixels, red, green, blue, row by row from the top.
  std::vector<std::uint8_t> rgb() const;

 private:
  // For each oriented source column (or row), the output columns (rows) it covers.
  std::vector<std::vector<AreaShare>> columnShares_;
  std::vector<std::vector<AreaShare>> rowShares_;
  std::uint64_t outputArea_ = 0;  // an output pixel's area in the same units squared
  Size stored_;
  Orientation orientation_;
  std::vector<std::uint64_t> sums_;     // 320 x 200 x 3, premultiplied by alpha
  std::vector<std::uint64_t> partial_;  // one row's (or column's) sums before they spread
};

}  // namespace convert
