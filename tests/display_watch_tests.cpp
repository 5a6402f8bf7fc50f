#include "hosts/window/display_watch.h"

#include <gtest/gtest.h>

// After GoogleTest, whose names Xlib's macros (None) would take.
#include <X11/Xlib.h>

#include "support/child_process.h"
#include "support/x11_requests.h"
#include "support/xvfb_session.h"

namespace {

// A request that names `window` on its own connection, as SDL's wake-up does on its second
// one: once the window is gone, it fails with BadWindow there.
void sendTo(Display* connection, Window window) {
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.format = 32;
  XSendEvent(connection, window, False, NoEventMask, &event);
  XSync(connection, False);
}

// The handlers are the process's: an error on any connection meets them, never Xlib's
// default (which would end this test with status 1), and only one naming the window counts.
TEST(DisplayWatch, counts_an_error_naming_the_window_on_any_connection_as_its_destruction) {
  if (!support::findOnPath("Xvfb")) GTEST_SKIP() << "Xvfb is not installed";
  support::XvfbSession x;
  ASSERT_TRUE(x.ready()) << x.problem();
  hosts::installDisplayErrorHandlers();
  Display* owner = XOpenDisplay(x.display().c_str());
  Display* other = XOpenDisplay(x.display().c_str());
  ASSERT_TRUE(owner && other);
  const Window window = XCreateSimpleWindow(owner, DefaultRootWindow(owner), 0, 0, 64, 48, 0, 0, 0);
  const Window stranger = XCreateSimpleWindow(owner, DefaultRootWindow(owner), 0, 0, 64, 48, 0, 0, 0);
  XSync(owner, False);
  {
    hosts::DisplayWatch watch(owner, window);
    XDestroyWindow(owner, stranger);
    XSync(owner, False);
    sendTo(other, stranger);
    EXPECT_EQ(watch.loss(), hosts::DisplayLoss::none) << "another window's end";

    ASSERT_EQ(support::destroyWindow(x.display(), window), "");
    sendTo(other, window);
    EXPECT_EQ(watch.loss(), hosts::DisplayLoss::windowDestroyed);
  }
  XCloseDisplay(other);
  XCloseDisplay(owner);
}

}  // namespace
