#pragma once
// The SDL window and its renderer: 640x480 logical pixels, opened at a whole multiple of
// them, resizable, high-DPI aware, never waiting for vsync (the host decides when to present).

#include <SDL.h>

#include <cstdint>
#include <memory>

namespace hosts {

class SdlWindow {
 public:
  // The window's title when it has nothing else to say.
  static constexpr const char* title = "mosaiko";
  static constexpr int logicalWidth = 640;
  static constexpr int logicalHeight = 480;

  // Needs the video subsystem; nullptr if the window or its renderer cannot be made (then
  // SDL_GetError says why). `desktopScale` is how much the desktop scales what it shows;
  // `windowClass` names the window's class on X11.
  static std::unique_ptr<SdlWindow> create(bool fullscreen, int desktopScale, const char* windowClass);
  ~SdlWindow();
  SdlWindow(const SdlWindow&) = delete;
  SdlWindow& operator=(const SdlWindow&) = delete;

  SDL_Window* window() const { return window_; }
  SDL_Renderer* renderer() const { return renderer_; }
  std::uint32_t id() const { return SDL_GetWindowID(window_); }

  // Full screen as SDL set it (Alt+Enter, --fullscreen).
  bool isFullscreen() const;
  // Full screen however it came to be: SDL's, or the window manager's own (its
  // _NET_WM_STATE_FULLSCREEN, which SDL does not count), or a window as big as its display.
  bool fillsTheScreen() const;
  // SDL 2.32 returns only once the window manager has made the switch, SDL 2.26 at once.
  void setFullscreen(bool fullscreen);
  // The refresh rate of the display the window is on, 60 where it is not known.
  double refreshHz() const;
  // From window coordinates (what mouse events carry) to output pixels.
  void toOutputPixels(int& x, int& y) const;

 private:
  SdlWindow(SDL_Window* window, SDL_Renderer* renderer) : window_(window), renderer_(renderer) {}

  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
};

}  // namespace hosts
