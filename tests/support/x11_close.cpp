#include "support/x11_close.h"

#include <X11/Xlib.h>

namespace support {
namespace {

// Xlib's own handler ends the process on any protocol error, such as a window that has
// already gone; the test wants to hear of it instead.
int protocolErrors = 0;
int noteProtocolError(Display*, XErrorEvent*) {
  ++protocolErrors;
  return 0;
}

}  // namespace

std::string sendDeleteWindow(const std::string& display, unsigned long window) {
  Display* connection = XOpenDisplay(display.c_str());
  if (connection == nullptr) return "cannot open the X display " + display;
  protocolErrors = 0;
  const auto previousHandler = XSetErrorHandler(noteProtocolError);
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.display = connection;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(connection, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(connection, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  const Status sent = XSendEvent(connection, window, False, NoEventMask, &event);
  XSync(connection, False);
  XCloseDisplay(connection);
  XSetErrorHandler(previousHandler);
  if (protocolErrors != 0) return "the X server refused the message (no such window?)";
  if (sent == 0) return "XSendEvent refused the message";
  return "";
}

}  // namespace support
