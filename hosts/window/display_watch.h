#pragma once
// Notices the display going away under SDL's X11 connection: the window destroyed by
// another client, the X server ending, the connection killed (xkill). Xlib's own handlers
// would print their text and end the process with status 1; these only take note, so that
// the host can end the run through the program's end step.

#include <SDL.h>

#include <cstdint>

namespace hosts {

enum class DisplayLoss : std::uint8_t { none, windowDestroyed, connectionLost };

class DisplayWatch {
 public:
  // Watches the window's X11 connection from here on; does nothing for other video drivers.
  // One watch at a time: Xlib's handlers are the process's.
  explicit DisplayWatch(SDL_Window* window);
  // Hands the handlers back, unless the connection is lost: then Xlib may still call them.
  ~DisplayWatch();
  DisplayWatch(const DisplayWatch&) = delete;
  DisplayWatch& operator=(const DisplayWatch&) = delete;

  DisplayLoss loss() const;
  // Enables the X events that tell of the window's end (SDL_SYSWMEVENT).
  static void listen();
  // An X event through SDL (SDL_SYSWMEVENT): notes the window's destruction.
  void note(const SDL_Event& event);
  // Lets Xlib deliver what the server still has to say, so that the errors of the window's
  // own teardown meet these handlers rather than Xlib's. Nothing once the connection is lost.
  void settle();
};

}  // namespace hosts
