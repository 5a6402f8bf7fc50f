#include "hosts/common/screenshot_name.h"

namespace hosts {

std::string screenshotName(const std::tm& localTime, int attempt) {
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &localTime);
  std::string name = std::string("mosaiko-") + stamp;
  // Appended piece by piece: GCC 12 at -O3 warns of an overlapping copy in "-" + std::to_string().
  if (attempt > 1) {
    name += '-';
    name += std::to_string(attempt);
  }
  return name + ".png";
}

}  // namespace hosts
