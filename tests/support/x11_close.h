#pragma once
// Closing a window the way a window manager does when the user clicks its close button:
// a WM_PROTOCOLS client message carrying WM_DELETE_WINDOW, sent to the window itself.

#include <string>

namespace support {

// Sends the message to `window` on the X display `display` (":N"); an empty string on
// success, otherwise what went wrong.
std::string sendDeleteWindow(const std::string& display, unsigned long window);

}  // namespace support
