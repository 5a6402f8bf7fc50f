#pragma once
// Before SDL's video starts: which of the named window systems can be reached, and in one line
// why none can. SDL's own attempts would say nothing useful, and the libraries beneath it
// print their own text on standard error (xcb the server's refusal, libwayland a missing
// runtime folder), so the program tries the connections itself, with that text caught.

#include <optional>
#include <string>
#include <string_view>

namespace hosts {

struct DisplayProbe {
  // The SDL video driver to use ("x11", "wayland"); empty where the user named one in
  // SDL_VIDEODRIVER, which is left to SDL.
  std::string videoDriver;
  // Why no window system can be reached: the reasons of each named one, in one line. Empty
  // when one can be, or when the choice is SDL's.
  std::string whyNot;
  // The X resources of the display (RESOURCE_MANAGER), where the X display was reached.
  std::optional<std::string> xResources;
};

// Looks at DISPLAY, WAYLAND_DISPLAY (with XDG_RUNTIME_DIR) and SDL_VIDEODRIVER.
DisplayProbe probeDisplays();

// "Xft.dpi" of X resources as xrdb loads them; nothing where it is missing or no number.
std::optional<double> xftDpi(std::string_view resources);

}  // namespace hosts
