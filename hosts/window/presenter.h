#pragma once
// Shows the PC's display in the window: one persistent streaming texture holds the mode's
// pixels; a whole-number nearest-neighbour upscale goes into a target texture; that is
// drawn with linear filtering into the 4:3 area, black around it. The upscale target is
// rebuilt only when the factors or the source size change.

#include <SDL.h>

#include "hosts/common/screen_pixels.h"
#include "hosts/window/letterbox.h"

namespace hosts {

class Presenter {
 public:
  // The largest mode the PC has: every mode fits the one streaming texture.
  static constexpr int maxSourceWidth = 640;
  static constexpr int maxSourceHeight = 480;

  explicit Presenter(SDL_Renderer* renderer);
  ~Presenter();
  Presenter(const Presenter&) = delete;
  Presenter& operator=(const Presenter&) = delete;

  bool ready() const { return screen_ != nullptr; }
  // Draws and presents the frame; an empty frame is a black window.
  void present(const ScreenPixels& pixels);
  // Where the last frame went, in output pixels.
  const Area& area() const { return area_; }

 private:
  bool ensureUpscaled(int width, int height);

  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* screen_ = nullptr;
  SDL_Texture* upscaled_ = nullptr;
  int upscaledWidth_ = 0;
  int upscaledHeight_ = 0;
  bool targetsWork_ = true;
  int maxTextureSize_ = 4096;
  Area area_{};
};

}  // namespace hosts
