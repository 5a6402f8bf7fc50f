#include "hosts/window/sdl_window.h"

#include "hosts/window/window_class.h"
#include "hosts/window/window_scale.h"
#include "icons/window_icon.h"

namespace hosts {
namespace {

// The icon drawn from the program's own font; SDL copies it, so the surface only borrows it.
void setIcon(SDL_Window* window) {
  constexpr int bytesPerPixel = 4;
  SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(
      const_cast<std::uint8_t*>(icons::windowIconRgba.data()), icons::windowIconSize, icons::windowIconSize,
      8 * bytesPerPixel, icons::windowIconSize * bytesPerPixel, SDL_PIXELFORMAT_RGBA32);
  if (!icon) return;
  SDL_SetWindowIcon(window, icon);
  SDL_FreeSurface(icon);
}

// The window's multiple of 640x480 on the first display, as far as SDL knows its desktop.
int openingScale(int desktopScale) {
  SDL_Rect usable{};
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0) return 1;
  return windowScale(usable.w, usable.h, desktopScale);
}

}  // namespace

std::unique_ptr<SdlWindow> SdlWindow::create(bool fullscreen, int desktopScale, const char* windowClass) {
  // Hidden until it has its icon, so that the desktop never shows it without.
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN;
  if (fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  const int scale = openingScale(desktopScale);
  SDL_Window* window = SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                        logicalWidth * scale, logicalHeight * scale, flags);
  if (!window) return nullptr;
  // No SDL_RENDERER_PRESENTVSYNC: a present must never wait for the display, or the walk
  // would crawl at one block a refresh.
  SDL_Renderer* renderer =
      SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
  if (!renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  if (!renderer) {
    SDL_DestroyWindow(window);
    return nullptr;
  }
  SDL_SetWindowMinimumSize(window, logicalWidth / 4, logicalHeight / 4);
  setIcon(window);
  // Window managers read the class when the window is first shown.
  setWindowClass(window, windowClass);
  SDL_ShowWindow(window);
  return std::unique_ptr<SdlWindow>(new SdlWindow(window, renderer));
}

SdlWindow::~SdlWindow() {
  SDL_DestroyRenderer(renderer_);
  SDL_DestroyWindow(window_);
}

bool SdlWindow::isFullscreen() const { return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0; }

bool SdlWindow::fillsTheScreen() const {
  if (isFullscreen()) return true;
  const int display = SDL_GetWindowDisplayIndex(window_);
  SDL_Rect bounds{};
  if (display < 0 || SDL_GetDisplayBounds(display, &bounds) != 0) return false;
  SDL_Rect area{};
  SDL_GetWindowPosition(window_, &area.x, &area.y);
  SDL_GetWindowSize(window_, &area.w, &area.h);
  return area.x <= bounds.x && area.y <= bounds.y && area.x + area.w >= bounds.x + bounds.w &&
         area.y + area.h >= bounds.y + bounds.h;
}

void SdlWindow::setFullscreen(bool fullscreen) {
  SDL_SetWindowFullscreen(window_, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

double SdlWindow::refreshHz() const {
  SDL_DisplayMode mode{};
  const int display = SDL_GetWindowDisplayIndex(window_);
  if (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0) {
    return mode.refresh_rate;
  }
  return 60.0;
}

void SdlWindow::toOutputPixels(int& x, int& y) const {
  int windowWidth = 0;
  int windowHeight = 0;
  int outputWidth = 0;
  int outputHeight = 0;
  SDL_GetWindowSize(window_, &windowWidth, &windowHeight);
  SDL_GetRendererOutputSize(renderer_, &outputWidth, &outputHeight);
  // On a high-DPI display the output has more pixels than the window has coordinates.
  if (windowWidth > 0) x = static_cast<int>(static_cast<long long>(x) * outputWidth / windowWidth);
  if (windowHeight > 0) y = static_cast<int>(static_cast<long long>(y) * outputHeight / windowHeight);
}

}  // namespace hosts
