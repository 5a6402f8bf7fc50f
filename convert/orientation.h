#pragma once
// The EXIF orientation of a picture: how its stored rows are turned to stand upright, and the
// reading of the tag from an Exif block (a TIFF header and its first directory).

#include <cstddef>
#include <cstdint>

#include "convert/picture_size.h"

namespace convert {

// The tag's values 1 to 8: upright, mirrored, turned 180, flipped, transposed, turned 90
// clockwise, transversed, turned 90 anticlockwise.
enum class Orientation : std::uint8_t {
  upright = 1,
  mirrored = 2,
  turned180 = 3,
  flipped = 4,
  transposed = 5,
  turnedClockwise = 6,
  transversed = 7,
  turnedAnticlockwise = 8,
};

// The size the picture stands at once turned.
Size orientedSize(Size stored, Orientation orientation);

// Where the stored pixel (x, y) of a picture of `stored` size stands once turned.
struct Place {
  std::int64_t x = 0;
  std::int64_t y = 0;
  bool operator==(const Place&) const = default;
};
Place orientedPlace(std::int64_t x, std::int64_t y, Size stored, Orientation orientation);

// The orientation in a TIFF block as Exif keeps it (starting at its "II" or "MM"); upright
// where the block has none, holds a value outside 1 to 8, or ends too soon.
Orientation exifOrientation(const std::uint8_t* tiff, std::size_t size);

// The same from a JPEG APP1 segment's body, which begins "Exif\0\0"; upright for any other.
Orientation app1Orientation(const std::uint8_t* body, std::size_t size);

}  // namespace convert
