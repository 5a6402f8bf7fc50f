#include "hosts/window/window_manager_grab.h"

#include <gtest/gtest.h>

// After GoogleTest, whose names Xlib's macros (None) would take.
#include <X11/Xlib.h>

namespace {

struct GrabCase {
  const char* what;
  int type;
  int mode;
  bool grab;
};

XEvent eventOf(const GrabCase& c) {
  XEvent event{};
  event.type = c.type;
  if (c.type == FocusIn || c.type == FocusOut) {
    event.xfocus.mode = c.mode;
    event.xfocus.detail = NotifyNonlinear;
  } else {
    event.xcrossing.mode = c.mode;
    event.xcrossing.detail = NotifyAncestor;
  }
  return event;
}

// Only the start of another client's grab takes the window's keys or buttons away; its end,
// and the focus or the pointer simply moving elsewhere, do not.
TEST(WindowManagerGrab, is_seen_only_where_the_keyboard_or_the_pointer_is_taken_from_the_window) {
  const GrabCase cases[] = {
      {"a keyboard grab (i3's Alt+f, a move's Escape)", FocusOut, NotifyGrab, true},
      {"a pointer grab (Alt+drag)", LeaveNotify, NotifyGrab, true},
      {"the keyboard given back", FocusIn, NotifyUngrab, false},
      {"the pointer given back", EnterNotify, NotifyUngrab, false},
      {"the focus moved to another window", FocusOut, NotifyNormal, false},
      {"the focus moved during a grab", FocusOut, NotifyWhileGrabbed, false},
      {"the pointer left the window", LeaveNotify, NotifyNormal, false},
      {"the pointer came in", EnterNotify, NotifyNormal, false},
      {"a grab onto the window itself", FocusIn, NotifyGrab, false},
  };
  for (const GrabCase& c : cases) { EXPECT_EQ(hosts::beginsAGrabElsewhere(eventOf(c)), c.grab) << c.what; }
  XEvent key{};
  key.type = KeyPress;
  EXPECT_FALSE(hosts::beginsAGrabElsewhere(key)) << "a key press";
}

}  // namespace
