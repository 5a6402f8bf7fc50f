#pragma once
// What other X clients do to a window, for the window tests: close it as a window manager
// does at its close button (WM_PROTOCOLS with WM_DELETE_WINDOW), destroy it
// (XDestroyWindow), kill its connection (XKillClient, as xkill does), ping it, read its pixels, ask
// whether the pointer over it is hidden, set the screen's X resources, and wait for a window
// manager to take charge of the screen.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "support/capture_files.h"

namespace support {

// Each returns an empty string on success, otherwise what went wrong.
std::string sendDeleteWindow(const std::string& display, unsigned long window);
std::string destroyWindow(const std::string& display, unsigned long window);
std::string killClientOf(const std::string& display, unsigned long window);

// Sets the screen's X resources (RESOURCE_MANAGER on the root window), as xrdb -load does.
std::string setRootResources(const std::string& display, const std::string& resources);

// The window's pixels as the X server holds them; nothing if it cannot be read.
std::optional<RgbImage> windowImage(const std::string& display, unsigned long window);

// Whether the cursor the server shows now has no visible pixel; nothing if unknown.
std::optional<bool> cursorInvisible(const std::string& display);

struct WindowIcon {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> argb;  // row by row
};

// The first icon of the window's _NET_WM_ICON; nothing if it has none.
std::optional<WindowIcon> windowIcon(const std::string& display, unsigned long window);

// Sends the window _NET_WM_PING and waits for its answer, which its client gives as it
// takes its events: once answered, it has taken every event that reached it before. Empty
// on an answer, otherwise what went wrong.
std::string pingWindow(const std::string& display, unsigned long window,
                       std::chrono::milliseconds limit = std::chrono::seconds(60));

// True once a window manager that follows EWMH has announced itself on the screen.
bool awaitWindowManager(const std::string& display, std::chrono::milliseconds limit);

}  // namespace support
