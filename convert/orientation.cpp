/*
 * Finds a picture's orientation in its Exif data and maps stored pixels to their upright places.
 * app1Orientation strips the segment's prefix and passes the rest to exifOrientation, which walks
 * the TIFF block's first directory. Data that is malformed or cut short gives upright instead of
 * an error.
 */
#include "convert/orientation.h"

#include <cstring>

namespace convert {
namespace {

constexpr std::uint16_t orientationTag = 0x0112;
constexpr std::uint16_t shortType = 3;

// Values 5 to 8 exchange rows and columns; AreaResampler::addRow splits the values at the same
// point.
bool swapsSides(Orientation orientation) { return static_cast<int>(orientation) >= 5; }

// Reads the block's numbers in its own byte order, never past its end.
class TiffReader {
 public:
  // Keeps a pointer without owning the bytes. u16 and u32 check nothing themselves, so has() or an
  // equal size check must come first.
  TiffReader(const std::uint8_t* bytes, std::size_t size, bool bigEndian)
      : bytes_(bytes), size_(size), bigEndian_(bigEndian) {}
  // Subtracting only once `at` is known to fit avoids the wraparound that at + count could have.
  bool has(std::size_t at, std::size_t count) const { return at <= size_ && count <= size_ - at; }
  std::uint16_t u16(std::size_t at) const {
    const unsigned a = bytes_[at], b = bytes_[at + 1];
    return static_cast<std::uint16_t>(bigEndian_ ? (a << 8) | b : (b << 8) | a);
  }
  std::uint32_t u32(std::size_t at) const {
    // The names fit big-endian data. In a little-endian block 08 00 00 00 gives high = 8 and low =
    // 0, and the swapped return yields 8.
    const std::uint32_t high = u16(at), low = u16(at + 2);
    return bigEndian_ ? (high << 16) | low : (low << 16) | high;
  }

 private:
  const std::uint8_t* bytes_;
  std::size_t size_;
  bool bigEndian_;
};

}  // namespace

Size orientedSize(Size stored, Orientation orientation) {
  return swapsSides(orientation) ? Size{stored.height, stored.width} : stored;
}

// `stored` is the size before turning. In a 4x3 picture turned clockwise, (0, 0) goes to (2, 0),
// the top right corner of the upright 3x4.
Place orientedPlace(std::int64_t x, std::int64_t y, Size stored, Orientation orientation) {
  const std::int64_t right = stored.width - 1 - x;
  const std::int64_t bottom = stored.height - 1 - y;
  switch (orientation) {
    case Orientation::upright: return {x, y};
    case Orientation::mirrored: return {right, y};
    case Orientation::turned180: return {right, bottom};
    case Orientation::flipped: return {x, bottom};
    case Orientation::transposed: return {y, x};
    case Orientation::turnedClockwise: return {bottom, x};
    case Orientation::transversed: return {bottom, right};
    case Orientation::turnedAnticlockwise: return {y, right};
  }
  return {x, y};
}

Orientation exifOrientation(const std::uint8_t* tiff, std::size_t size) {
  // Eight bytes hold the whole TIFF header, which covers the unchecked reads at 2 and 4 below.
  if (tiff == nullptr || size < 8) return Orientation::upright;
  bool bigEndian = false;
  if (std::memcmp(tiff, "MM", 2) == 0) {
    bigEndian = true;
  } else if (std::memcmp(tiff, "II", 2) != 0) {
    return Orientation::upright;
  }
  const TiffReader tiffBlock(tiff, size, bigEndian);
  if (tiffBlock.u16(2) != 42) return Orientation::upright;
  const std::size_t directory = tiffBlock.u32(4);
  if (!tiffBlock.has(directory, 2)) return Orientation::upright;
  const std::size_t entries = tiffBlock.u16(directory);
  for (std::size_t i = 0; i < entries; ++i) {
    const std::size_t entry = directory + 2 + 12 * i;
    // A directory cut short is searched up to its last whole entry.
    if (!tiffBlock.has(entry, 12)) break;
    if (tiffBlock.u16(entry) != orientationTag) continue;
    // One SHORT, held in the first two bytes of the value field.
    if (tiffBlock.u16(entry + 2) != shortType || tiffBlock.u32(entry + 4) != 1) return Orientation::upright;
    // Reading all four bytes would turn a big-endian 6 into 393,216.
    const std::uint16_t value = tiffBlock.u16(entry + 8);
    return value >= 1 && value <= 8 ? static_cast<Orientation>(value) : Orientation::upright;
  }
  return Orientation::upright;
}

Orientation app1Orientation(const std::uint8_t* body, std::size_t size) {
  static constexpr std::uint8_t exifHeader[6] = {'E', 'x', 'i', 'f', 0, 0};
  if (body == nullptr || size < sizeof exifHeader || std::memcmp(body, exifHeader, sizeof exifHeader) != 0) {
    return Orientation::upright;
  }
  // Offsets in the TIFF block count from its byte-order mark, so the prefix must come off first.
  return exifOrientation(body + sizeof exifHeader, size - sizeof exifHeader);
}

}  // namespace convert
