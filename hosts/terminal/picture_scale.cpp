/*
 * Takes the tighter bound on each axis, then divides in whole numbers: 1000x1000 for both gives
 * min(1000 / 320, 1000 / 200) = 3.
 */
#include "hosts/terminal/picture_scale.h"

#include <algorithm>

#include "pc/machine.h"

namespace hosts {

int pictureScale(PixelSize area, PixelSize limit) {
  const int width = std::min(area.width, limit.width);
  const int height = std::min(area.height, limit.height);
  if (width <= 0 || height <= 0) return 0;
  return std::clamp(std::min(width / pc::Machine::mode13hWidth, height / pc::Machine::mode13hHeight), 0,
                    largestPictureScale);
}

}  // namespace hosts
