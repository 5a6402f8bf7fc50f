#pragma once
// Notices the display going away under SDL's X11 connection. Xlib's own handlers would print
// their text and end the process with status 1. The window destroyed by another client is
// only noted, so that the host ends the run through the program's end step; the connection
// lost (the X server ended, xkill) ends the process at once with status 0 and one line on
// standard error, since nothing may touch SDL's video after that.

#include <SDL.h>

#include <cstdint>

namespace hosts {

enum class DisplayLoss : std::uint8_t { none, windowDestroyed };

class DisplayWatch {
 public:
  // Watches the window's X11 connection from here on; does nothing for other video drivers.
  // One watch at a time: Xlib's handlers are the process's.
  explicit DisplayWatch(SDL_Window* window);
  // Hands the handlers back.
  ~DisplayWatch();
  DisplayWatch(const DisplayWatch&) = delete;
  DisplayWatch& operator=(const DisplayWatch&) = delete;

  DisplayLoss loss() const;
  // Enables the X events that tell of the window's end (SDL_SYSWMEVENT).
  static void listen();
  // An X event through SDL (SDL_SYSWMEVENT): notes the window's destruction.
  void note(const SDL_Event& event);
  // Lets Xlib deliver what the server still has to say, so that the errors of the window's
  // own teardown meet these handlers rather than Xlib's.
  void settle();
};

}  // namespace hosts
