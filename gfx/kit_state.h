#pragma once
// What the kit keeps between its start and its shut-down.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "gfx/dirty_rows.h"
#include "pc/ems.h"
#include "gfx/gfx.h"
#include "pc/machine.h"

namespace gfx {

struct OffscreenLayer {
  pc::Ems::Handle handle = -1;
  std::uint8_t* bytes = nullptr;  // 65,536 bytes, four EMS pages
  DirtyRows sinceShown;           // changes the screen has not taken yet
};

struct KitState {
  bool initialised = false;
  bool vgaSet = false;
  std::string lastError = "Operation successful";
  std::vector<OffscreenLayer> layers;  // layer n is layers[n - 1]
  std::vector<pc::Ems::Handle> soundHandles;
  std::array<std::uint8_t, 256 * 8> font{};  // blank until the kit starts
  std::optional<pc::MouseState> mouse;        // the last state the handler recorded
  bool joystickPresent = false;
  // The off-screen layer whose image the screen holds unchanged, if any.
  int screenMirrors = -1;
};

KitState& kit();

// Base address of a layer's bytes, or null for a layer that does not exist.
std::uint8_t* layerBytes(int layer);
inline int pixelOffset(int x, int y) { return (320 * y + x) & 0xFFFF; }
inline bool insideClip(int x, int y) { return x >= 0 && x < 320 && y >= 0 && y < 200; }

// Records that a layer's image changed at (x, y) (inside the clip box), or wholly.
void touched(int layer, int x, int y);
void touchedSpan(int layer, int y, int first, int last);
void touchedAll(int layer);
// After drawing on a layer: the screen tells its host.
void drawn(int layer);

}  // namespace gfx
