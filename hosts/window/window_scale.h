#pragma once
// How large the window opens: a whole multiple of the PC's 640x480, so that every pixel of
// the console's glyphs becomes a square of whole pixels. The desktop may say how much it
// scales what it shows; on a large screen that says nothing, a third of it is left around
// the window.

#include <optional>
#include <string>

namespace hosts {

// The desktop's own scale, as a whole number: GDK_SCALE, else QT_SCALE_FACTOR, else Xft.dpi
// over 96, each to the nearest whole; 1 where none says more. Values that are no positive
// number are passed over.
int desktopScale(const std::optional<std::string>& gdkScale, const std::optional<std::string>& qtScaleFactor,
                 std::optional<double> xftDpi);

// The largest multiple of 640x480 within two thirds of the usable desktop, or the desktop's
// scale where that is more; never more than the usable desktop holds, never less than 1.
int windowScale(int usableWidth, int usableHeight, int desktopScale);

}  // namespace hosts
