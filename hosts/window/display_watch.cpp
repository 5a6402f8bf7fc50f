#include "hosts/window/display_watch.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xproto.h>
#include <unistd.h>

#include <cstdio>

namespace hosts {
namespace {

// GLX's error numbers, from its extension's first error on: the ones that name a drawable.
constexpr int glxBadDrawable = 2;
constexpr int glxBadCurrentWindow = 5;
constexpr int glxBadCurrentDrawable = 11;
constexpr int glxBadWindow = 12;

// The handlers are the process's, so is what they watch. Written from Xlib's callbacks on
// the one thread that makes Xlib calls.
struct Watched {
  Display* display = nullptr;
  Window window = 0;
  int glxErrorBase = -1;
  DisplayLoss loss = DisplayLoss::none;
  XErrorHandler previousErrorHandler = nullptr;
  XIOErrorHandler previousIoErrorHandler = nullptr;
};
Watched watched;

bool namesAGoneDrawable(const XErrorEvent& error) {
  if (error.error_code == BadWindow || error.error_code == BadDrawable) return true;
  if (watched.glxErrorBase < 0) return false;
  const int glx = error.error_code - watched.glxErrorBase;
  return glx == glxBadDrawable || glx == glxBadCurrentWindow || glx == glxBadCurrentDrawable ||
         glx == glxBadWindow;
}

int onProtocolError(Display* display, XErrorEvent* error) {
  if (display == watched.display) {
    // Once the window is gone, every request that still names it, or what hung on it, fails.
    if (watched.loss != DisplayLoss::none) return 0;
    if (namesAGoneDrawable(*error)) {
      if (error->resourceid == watched.window) watched.loss = DisplayLoss::windowDestroyed;
      // Another client's window that went away, such as a drag's source: not ours to mind.
      return 0;
    }
  }
  return watched.previousErrorHandler ? watched.previousErrorHandler(display, error) : 0;
}

// Xlib ends the process when this returns, and SDL would go on dispatching the events it
// already holds against the dead connection (and crash on the null answers), so the run ends
// here with what the end step would leave: the program holds no file open for writing, the
// captures are complete files, its display is gone, and there is no closing message on this
// path. What it printed is flushed, then one line of ours.
[[noreturn]] int onConnectionLost(Display*) {
  std::fflush(stdout);
  static constexpr char line[] = "mosaiko: lost the connection to the display\n";
  [[maybe_unused]] const ssize_t written = write(STDERR_FILENO, line, sizeof line - 1);
  _exit(0);
}

}  // namespace

DisplayWatch::DisplayWatch(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
  watched = Watched{};
  watched.display = info.info.x11.display;
  watched.window = info.info.x11.window;
  int opcode = 0;
  int firstEvent = 0;
  int firstError = 0;
  if (XQueryExtension(watched.display, "GLX", &opcode, &firstEvent, &firstError))
    watched.glxErrorBase = firstError;
  watched.previousErrorHandler = XSetErrorHandler(onProtocolError);
  watched.previousIoErrorHandler = XSetIOErrorHandler(onConnectionLost);
}

DisplayWatch::~DisplayWatch() {
  if (!watched.display) return;
  XSetErrorHandler(watched.previousErrorHandler);
  XSetIOErrorHandler(watched.previousIoErrorHandler);
  watched = Watched{};
}

DisplayLoss DisplayWatch::loss() const { return watched.loss; }

void DisplayWatch::listen() { SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE); }

void DisplayWatch::note(const SDL_Event& wmEvent) {
  if (wmEvent.type != SDL_SYSWMEVENT || !wmEvent.syswm.msg) return;
  const SDL_SysWMmsg& message = *wmEvent.syswm.msg;
  if (message.subsystem != SDL_SYSWM_X11 || !watched.display || watched.loss != DisplayLoss::none) return;
  const XEvent& event = message.msg.x11.event;
  if (event.type == DestroyNotify && event.xdestroywindow.window == watched.window) {
    watched.loss = DisplayLoss::windowDestroyed;
  }
}

void DisplayWatch::settle() {
  if (watched.display) XSync(watched.display, False);
}

}  // namespace hosts
