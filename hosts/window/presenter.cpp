/*
 * Uploads each frame into a streaming texture and draws it in two passes, or in one where the
 * renderer cannot draw into textures. The constructor asks the renderer for its abilities once,
 * while present works out the area and the factors anew each time, so a resized window needs no
 * separate notice. The renderer is borrowed and must outlive this object, because the destructor
 * destroys textures that belong to it.
 */
#include "hosts/window/presenter.h"

#include <algorithm>

namespace hosts {

Presenter::Presenter(SDL_Renderer* renderer) : renderer_(renderer) {
  SDL_RendererInfo info{};
  if (SDL_GetRendererInfo(renderer_, &info) == 0) {
    targetsWork_ = (info.flags & SDL_RENDERER_TARGETTEXTURE) != 0;
    // A size of 0 means the renderer reports no limit, so the default stays. The smaller side is
    // kept because one limit serves both axes.
    if (info.max_texture_width > 0 && info.max_texture_height > 0) {
      maxTextureSize_ = std::min(info.max_texture_width, info.max_texture_height);
    }
  }
  screen_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                              maxSourceWidth, maxSourceHeight);
  if (screen_) SDL_SetTextureScaleMode(screen_, SDL_ScaleModeNearest);
}

Presenter::~Presenter() {
  if (upscaled_) SDL_DestroyTexture(upscaled_);
  if (screen_) SDL_DestroyTexture(screen_);
}

bool Presenter::ensureUpscaled(int width, int height) {
  if (upscaled_ && upscaledWidth_ == width && upscaledHeight_ == height) return true;
  if (upscaled_) SDL_DestroyTexture(upscaled_);
  upscaled_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, width, height);
  // After a failure the texture is null and the size 0, so the next frame tries again.
  upscaledWidth_ = upscaled_ ? width : 0;
  upscaledHeight_ = upscaled_ ? height : 0;
  if (!upscaled_) return false;
  SDL_SetTextureScaleMode(upscaled_, SDL_ScaleModeLinear);
  return true;
}

void Presenter::present(const ScreenPixels& pixels) {
  int outputWidth = 0;
  int outputHeight = 0;
  SDL_GetRendererOutputSize(renderer_, &outputWidth, &outputHeight);
  area_ = displayArea(outputWidth, outputHeight);

  // The whole output is cleared for every frame, which also paints the borders. A frame that
  // cannot be drawn is still presented, as black.
  SDL_SetRenderTarget(renderer_, nullptr);
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);

  const bool drawable = screen_ && pixels.width > 0 && pixels.height > 0 && pixels.width <= maxSourceWidth &&
                        pixels.height <= maxSourceHeight && area_.width > 0 && area_.height > 0;
  if (drawable) {
    const SDL_Rect source{0, 0, pixels.width, pixels.height};
    // Only the top left part that the mode covers is updated, and the same rectangle is read back
    // below. The pitch is in bytes: 1280 for a width of 320.
    SDL_UpdateTexture(screen_, &source, pixels.argb.data(),
                      pixels.width * static_cast<int>(sizeof(std::uint32_t)));
    const SDL_Rect target{area_.x, area_.y, area_.width, area_.height};
    const Prescale factors = prescaleFor(pixels.width, pixels.height, area_, maxTextureSize_);
    // For 320x200 in a 1440x1080 area the factors are 5 and 6, so the intermediate texture is
    // 1600x1200.
    if (targetsWork_ && ensureUpscaled(pixels.width * factors.x, pixels.height * factors.y)) {
      SDL_SetRenderTarget(renderer_, upscaled_);
      SDL_RenderCopy(renderer_, screen_, &source, nullptr);
      SDL_SetRenderTarget(renderer_, nullptr);
      SDL_RenderCopy(renderer_, upscaled_, nullptr, &target);
    } else {
      // Without target textures: nearest all the way, uneven but never blurred.
      SDL_RenderCopy(renderer_, screen_, &source, &target);
    }
  }
  SDL_RenderPresent(renderer_);
}

}  // namespace hosts
