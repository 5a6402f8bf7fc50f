#include "hosts/window/window_class.h"

#include <SDL_syswm.h>
#include <X11/Xutil.h>

#include <string>

namespace hosts {

void setWindowClass(SDL_Window* window, const char* name) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!name || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
  // Xlib takes the strings as writable, though it only reads them.
  std::string instance = name;
  std::string windowClass = name;
  XClassHint hint{instance.data(), windowClass.data()};
  XSetClassHint(info.info.x11.display, info.info.x11.window, &hint);
}

}  // namespace hosts
