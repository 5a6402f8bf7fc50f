#pragma once
// How large the terminal host draws the 320x200 picture where it draws pixels.

#include "hosts/terminal/startup_query.h"

namespace hosts {

inline constexpr int largestPictureScale = 8;
// Where a terminal does not say how large a sixel image it draws: xterm's default.
inline constexpr PixelSize assumedSixelLimit{1000, 1000};

// The largest whole number of terminal pixels per PC pixel at which the picture fits both
// `area` and `limit` (no larger than largestPictureScale); 0 where it does not fit at all.
int pictureScale(PixelSize area, PixelSize limit);

}  // namespace hosts
