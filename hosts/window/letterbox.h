#pragma once
// Where the PC's display goes in the window, and how it is scaled there. Every mode fills
// a 4:3 area, as on a monitor: 320x200 with tall pixels, 640x480 with square ones, and the
// 640x400 text screen stretched to the full height. The area is centred with black borders.

#include <optional>

namespace hosts {

struct Area {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  bool operator==(const Area&) const = default;
};

// The largest 4:3 area that fits the output, centred.
Area displayArea(int outputWidth, int outputHeight);

struct Prescale {
  int x = 1;
  int y = 1;
  bool operator==(const Prescale&) const = default;
};

// Whole-number factors for the nearest-neighbour step: the smallest that make the source at
// least as large as the area, so that the final linear step only ever shrinks and the pixel
// edges stay sharp. Kept within `maxTextureSize`.
Prescale prescaleFor(int sourceWidth, int sourceHeight, const Area& area, int maxTextureSize);

struct SourcePoint {
  int x = 0;
  int y = 0;
  bool operator==(const SourcePoint&) const = default;
};

// The source pixel under an output pixel, clamped to the source; nothing if the area is empty.
std::optional<SourcePoint> sourcePointAt(int outputX, int outputY, const Area& area, int sourceWidth,
                                         int sourceHeight);

}  // namespace hosts
