#include "hosts/window/display_watch.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xproto.h>
#include <unistd.h>
#include <wayland-client-core.h>

#include <cstdio>
#include <string_view>

namespace hosts {
namespace {

// GLX's error numbers, from its extension's first error on: the ones that name a drawable.
constexpr int glxBadDrawable = 2;
constexpr int glxBadCurrentWindow = 5;
constexpr int glxBadCurrentDrawable = 11;
constexpr int glxBadWindow = 12;

// What the handlers watch. Written from Xlib's callbacks and from the host's thread; the
// window's id is the same on every connection to its server.
struct Watched {
  Display* display = nullptr;
  Window window = 0;
  int glxErrorBase = -1;
  wl_display* wayland = nullptr;
  DisplayLoss loss = DisplayLoss::none;
};
Watched watched;
bool handlersInstalled = false;

bool namesAGoneDrawable(const XErrorEvent& error) {
  if (error.error_code == BadWindow || error.error_code == BadDrawable) return true;
  if (watched.glxErrorBase < 0) return false;
  const int glx = error.error_code - watched.glxErrorBase;
  return glx == glxBadDrawable || glx == glxBadCurrentWindow || glx == glxBadCurrentDrawable ||
         glx == glxBadWindow;
}

// Never Xlib's default, which ends the process: an error names a request that failed, and
// SDL looks at the outcome of the requests it cares about. Only the window's own end counts.
int onProtocolError(Display*, XErrorEvent* error) {
  if (watched.window != 0 && watched.loss == DisplayLoss::none && error->resourceid == watched.window &&
      namesAGoneDrawable(*error)) {
    watched.loss = DisplayLoss::windowDestroyed;
  }
  return 0;
}

// Xlib ends the process when this returns, and SDL would go on dispatching the events it
// already holds against the dead connection (and crash on the null answers), so the run ends
// here with what the end step would leave: the program holds no file open for writing, the
// captures are complete files, its display is gone, and there is no closing message on this
// path. What it printed is flushed, then one line of ours.
[[noreturn]] int onConnectionLost(Display*) {
  std::fflush(stdout);
  const std::string_view line = lossLine(DisplayLoss::connectionLost);
  [[maybe_unused]] const ssize_t written = write(STDERR_FILENO, line.data(), line.size());
  [[maybe_unused]] const ssize_t ended = write(STDERR_FILENO, "\n", 1);
  _exit(0);
}

}  // namespace

const char* lossLine(DisplayLoss loss) {
  switch (loss) {
    case DisplayLoss::windowDestroyed: return "mosaiko: the window was destroyed from outside";
    case DisplayLoss::connectionLost: return "mosaiko: lost the connection to the display";
    case DisplayLoss::none: break;
  }
  return "";
}

void installDisplayErrorHandlers() {
  if (handlersInstalled) return;
  XSetErrorHandler(onProtocolError);
  XSetIOErrorHandler(onConnectionLost);
  handlersInstalled = true;
}

DisplayWatch::DisplayWatch(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  watched = Watched{};
  if (!window || !SDL_GetWindowWMInfo(window, &info)) return;
  if (info.subsystem == SDL_SYSWM_X11) watch(info.info.x11.display, info.info.x11.window);
  if (info.subsystem == SDL_SYSWM_WAYLAND) watched.wayland = info.info.wl.display;
}

DisplayWatch::DisplayWatch(Display* display, unsigned long window) {
  watched = Watched{};
  watch(display, window);
}

void DisplayWatch::watch(Display* display, unsigned long window) {
  watched.display = display;
  watched.window = window;
  int opcode = 0;
  int firstEvent = 0;
  int firstError = 0;
  if (XQueryExtension(watched.display, "GLX", &opcode, &firstEvent, &firstError))
    watched.glxErrorBase = firstError;
}

DisplayWatch::~DisplayWatch() { watched = Watched{}; }

DisplayLoss DisplayWatch::loss() const {
  // libwayland notes the error that broke the connection (EPIPE where the compositor went)
  // and keeps it; only a connection that still works has none.
  if (watched.loss == DisplayLoss::none && watched.wayland && wl_display_get_error(watched.wayland) != 0) {
    watched.loss = DisplayLoss::connectionLost;
  }
  return watched.loss;
}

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
