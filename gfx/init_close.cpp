// Starting and shutting down the kit.
#include <algorithm>

#include "gfx/gfx.h"
#include "gfx/kit_state.h"
#include "pc/fonts.h"

namespace {

// Starting runs all its checks before it takes any expanded memory, then fills the shared state
// that the drawing code reads. Setting the VGA mode is a separate step, remembered so that closing
// restores text mode only if it succeeded. Closing does nothing unless the kit was started.
constexpr int pagesPerLayer = 4;

std::int16_t fail(std::int16_t code, const char* text) {
  gfx::kit().lastError = text;
  return code;
}

}  // namespace

std::int16_t gfxInit(int layers, int sounds, int bufferKb) {
  using gfx::kit;
  pc::Machine& pc = pc::machine();
  if (kit().initialised) return fail(4, "Library already initialized");
  if (pc.processor() < 386) return fail(1, "386 or better CPU not found");
  if (!pc.ems().driverPresent()) return fail(2, "No EMM driver detected");

  // Rounded up to whole 16 KB pages: 20 KB gives 35 / 16 = 2 pages.
  const int bufferPages = bufferKb > 0 ? (bufferKb + 15) / 16 : 0;
  // Two layers, one sound and a 20 KB buffer need 4 * (2 + 1) + 2 = 14 pages.
  const long needed =
      static_cast<long>(pagesPerLayer) * (std::max(layers, 0) + std::max(sounds, 0)) + bufferPages;
  if (needed > pc.ems().freePages()) return fail(3, "Not enough free EMS memory");

  gfx::KitState& k = kit();
  k.layers.reserve(static_cast<std::size_t>(std::max(layers, 0)));
  for (int i = 0; i < layers; ++i) {
    const auto handle = *pc.ems().allocate(pagesPerLayer);
    gfx::OffscreenLayer layer;
    layer.handle = handle;
    layer.bytes = pc.ems().memory(handle);  // zeroed, as EMS hands out its pages
    // A new box covers the whole image. Zeroed bytes need no clear, so this one is emptied;
    // sinceShown stays full, so the first copy onto the screen takes everything.
    layer.sinceCleared.forget();
    k.layers.push_back(layer);
  }
  k.layerCount = static_cast<int>(k.layers.size());
  for (int i = 0; i < sounds; ++i) k.soundHandles.push_back(*pc.ems().allocate(pagesPerLayer));
  if (bufferPages > 0) k.soundHandles.push_back(*pc.ems().allocate(bufferPages));

  k.font = pc::biosFont8x8();
  k.joystickPresent = pc.joystickPresent();
  pc.setMouseHandler([](const pc::MouseState& state) { gfx::kit().mouse = state; });
  k.screenMirrors = -1;
  k.initialised = true;
  return 0;
}

std::string gfxErrorText() {
  std::string text = gfx::kit().lastError;
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

void gfxInitVga() {
  if (pc::machine().setMode(pc::VideoMode::mode13h)) {
    gfx::kit().vgaSet = true;
    gfx::kit().screenMirrors = -1;
  }
}

void gfxClose() {
  gfx::KitState& k = gfx::kit();
  if (!k.initialised) return;
  pc::Machine& pc = pc::machine();
  pc.setMouseHandler(nullptr);
  for (const auto& layer : k.layers) pc.ems().release(layer.handle);
  for (auto handle : k.soundHandles) pc.ems().release(handle);
  const bool restoreText = k.vgaSet;
  const std::string lastError = k.lastError;
  // Drops the handles, so they must be released before this; only the error text outlives it.
  k = gfx::KitState{};
  k.lastError = lastError;
  if (restoreText) pc.setMode(pc::VideoMode::text3);
}

bool gfxIsInitialised() { return gfx::kit().initialised; }
