#pragma once
// Notices the display going away under SDL's X11 connections. Xlib's own handlers would print
// their text and end the process with status 1, and they are the process's: one handler
// serves every connection, SDL's second one (which wakes its event wait) too. So ours are
// installed before SDL opens any, and stay. The window destroyed by another client is only
// noted, so that the host ends the run through the program's end step; the connection lost
// (the X server ended, xkill) ends the process at once with status 0 and one line on
// standard error, since nothing may touch SDL's video after that.
//
// On Wayland, SDL turns a broken connection (the compositor ended) into a quit event, and
// libwayland keeps the connection's error: the host asks for it there.

#include <SDL.h>

#include <cstdint>

// Xlib's connection, without the macros of its header.
struct _XDisplay;

namespace hosts {

enum class DisplayLoss : std::uint8_t { none, windowDestroyed, connectionLost };

// The line that tells of the loss on standard error, without its line break.
const char* lossLine(DisplayLoss loss);

// Installs the process's X error handlers, once; before SDL's video starts, so that SDL's
// own handler hands on to them rather than to Xlib's.
void installDisplayErrorHandlers();

class DisplayWatch {
 public:
  // Watches the window from here on, on X11 and Wayland; does nothing for other video
  // drivers. One watch at a time, as there is one window.
  explicit DisplayWatch(SDL_Window* window);
  // The same for a window of Xlib's own, on the connection that made it.
  DisplayWatch(_XDisplay* display, unsigned long window);
  ~DisplayWatch();
  DisplayWatch(const DisplayWatch&) = delete;
  DisplayWatch& operator=(const DisplayWatch&) = delete;

  DisplayLoss loss() const;
  // Enables the X events that tell of the window's end (SDL_SYSWMEVENT).
  static void listen();
  // An X event through SDL (SDL_SYSWMEVENT): notes the window's destruction.
  void note(const SDL_Event& event);
  // Lets Xlib deliver what the server still has to say, so that the errors of the window's
  // own teardown are counted while the window is still watched.
  void settle();

 private:
  static void watch(_XDisplay* display, unsigned long window);
};

}  // namespace hosts
