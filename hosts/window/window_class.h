#pragma once
// The window's class on X11 (WM_CLASS), by which docks and task bars tie it to its desktop
// entry. SDL 2 sets both of its fields from SDL_VIDEO_X11_WMCLASS; SDL 3 (and sdl2-compat on
// it) sets only the class from there, and the instance to the program's file name. So the
// host sets both itself, before the window is first shown.

#include <SDL.h>

namespace hosts {

// Both fields of the window's WM_CLASS become `name`; nothing happens on other video drivers.
void setWindowClass(SDL_Window* window, const char* name);

}  // namespace hosts
