/*
 * Unwraps SDL's system event to the X event inside and judges that by type and grab mode.
 */
#include "hosts/window/window_manager_grab.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>

namespace hosts {

bool beginsAGrabElsewhere(const XEvent& event) {
  switch (event.type) {
    case FocusOut: return event.xfocus.mode == NotifyGrab;
    case LeaveNotify: return event.xcrossing.mode == NotifyGrab;
    default: return false;
  }
}

bool beginsAGrabElsewhere(const SDL_Event& event) {
  if (event.type != SDL_SYSWMEVENT || !event.syswm.msg) return false;
  const SDL_SysWMmsg& message = *event.syswm.msg;
  // The subsystem comes first: msg is a union, and x11 is its valid member only under X11.
  return message.subsystem == SDL_SYSWM_X11 && beginsAGrabElsewhere(message.msg.x11.event);
}

}  // namespace hosts
