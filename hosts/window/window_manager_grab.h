#pragma once
// Whether another client has just taken the keyboard or the pointer from the window: a
// window manager starting a gesture (Alt+drag to move the window) or a shortcut of its own
// (i3's Alt+f). The key or button of such a gesture never reaches the window, so a modifier
// held when the grab began was not pressed alone, and its release is no key press.

#include <SDL.h>

// Xlib's event, without the macros of its header.
union _XEvent;

namespace hosts {

// X says so in the focus and crossing events of the grab's start: FocusOut (a keyboard grab)
// or LeaveNotify (a pointer grab) in mode NotifyGrab.
bool beginsAGrabElsewhere(const _XEvent& event);

// The same, for an X event that SDL hands on (SDL_SYSWMEVENT); false for any other event.
bool beginsAGrabElsewhere(const SDL_Event& event);

}  // namespace hosts
