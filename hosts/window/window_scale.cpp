/*
 * Picks the window's whole-number scale in two steps: the desktop's own scale is read from its
 * settings, then weighed against what the usable area can hold. A setting that is missing,
 * malformed or out of range yields nothing, and the next source is tried.
 */
#include "hosts/window/window_scale.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace hosts {
namespace {

constexpr int pcWidth = 640;
constexpr int pcHeight = 480;
// Beyond this a scale is taken for a mistake rather than a screen.
constexpr double largestScale = 16;

std::optional<int> wholeScale(double scale) {
  // Written as a negation so that NaN fails too; from 0.5 up, lround gives at least 1.
  if (!(scale >= 0.5 && scale <= largestScale)) return std::nullopt;
  return static_cast<int>(std::lround(scale));
}

std::optional<int> scaleFromText(const std::optional<std::string>& text) {
  if (!text || text->empty()) return std::nullopt;
  char* end = nullptr;
  const double value = std::strtod(text->c_str(), &end);
  if (end == text->c_str() || *end != '\0') return std::nullopt;
  return wholeScale(value);
}

int timesFitting(int width, int height) { return std::min(width / pcWidth, height / pcHeight); }

}  // namespace

int desktopScale(const std::optional<std::string>& gdkScale, const std::optional<std::string>& qtScaleFactor,
                 std::optional<double> xftDpi) {
  constexpr double plainDpi = 96;
  if (const auto gdk = scaleFromText(gdkScale)) return *gdk;
  if (const auto qt = scaleFromText(qtScaleFactor)) return *qt;
  if (xftDpi) {
    if (const auto fromDpi = wholeScale(*xftDpi / plainDpi)) return *fromDpi;
  }
  return 1;
}

int windowScale(int usableWidth, int usableHeight, int desktopScale) {
  // With 1920x1080 usable, two thirds is 1280x720, which fits once; the whole area fits twice, so
  // a desktop scale of 3 comes down to 2.
  const int fitting = timesFitting(usableWidth * 2 / 3, usableHeight * 2 / 3);
  const int whole = std::max(1, timesFitting(usableWidth, usableHeight));
  return std::clamp(std::max(fitting, desktopScale), 1, whole);
}

}  // namespace hosts
