#pragma once
// The name a screenshot is saved or downloaded under: when it was taken, to the second.

#include <ctime>
#include <string>

namespace hosts {

// "mosaiko-YYYYMMDD-HHMMSS.png" for the first attempt, then "mosaiko-YYYYMMDD-HHMMSS-2.png"...
std::string screenshotName(const std::tm& localTime, int attempt);

}  // namespace hosts
