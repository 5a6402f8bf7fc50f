// The window host's events: keys and text for the PC's keyboard, the mouse for the kit's
// handler, and the window's own (close, resize, expose, fullscreen).
#include "hosts/window/key_translation.h"
#include "hosts/window/window_host.h"
#include "pc/machine.h"

namespace hosts {

bool WindowHost::drainEvents() {
  bool input = false;
  SDL_Event event{};
  while (window_ && SDL_PollEvent(&event) != 0) input = handleEvent(event) || input;
  return input;
}

bool WindowHost::handleEvent(const SDL_Event& event) {
  switch (event.type) {
    case SDL_QUIT: pc::machine().requestPowerOff(); return true;
    case SDL_KEYDOWN: handleKeyDown(event.key); return true;
    case SDL_TEXTINPUT: handleText(event.text); return true;
    case SDL_WINDOWEVENT: handleWindowEvent(event.window); return event.window.event == SDL_WINDOWEVENT_CLOSE;
    case SDL_MOUSEMOTION: handleMouse(event.motion.x, event.motion.y); return false;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: handleMouse(event.button.x, event.button.y); return false;
    case SDL_RENDER_TARGETS_RESET:
    case SDL_RENDER_DEVICE_RESET: dirty_ = true; return false;
    default: return false;
  }
}

void WindowHost::handleKeyDown(const SDL_KeyboardEvent& key) {
  const KeyDown down = translateKeyDown(key.keysym, key.repeat != 0);
  switch (down.kind) {
    case KeyDownKind::toggleFullscreen:
      if (window_) window_->toggleFullscreen();
      dirty_ = true;
      return;
    case KeyDownKind::ignored: return;
    case KeyDownKind::press:
      lastScan_ = down.keystroke ? down.keystroke->scan : pcScanCode(key.keysym.scancode);
      // Every press counts here, repeats and lone modifiers too; the characters of keys that
      // type text come with the text event that follows.
      pc::machine().keyPressed(down.keystroke);
      return;
  }
}

void WindowHost::handleText(const SDL_TextInputEvent& text) {
  const TypedText typed = translateText(text.text, lastScan_);
  // Text with no key-down of its own before it (an input method's) has no scan code.
  lastScan_ = 0;
  bool refused = typed.refused > 0;
  for (const pc::Keystroke& keystroke : typed.keystrokes) {
    // A full keyboard queue refuses the key with a beep, as the BIOS does.
    if (!pc::machine().keys().push(keystroke)) refused = true;
  }
  if (refused) beep();
}

void WindowHost::handleWindowEvent(const SDL_WindowEvent& window) {
  switch (window.event) {
    case SDL_WINDOWEVENT_CLOSE: pc::machine().requestPowerOff(); break;
    case SDL_WINDOWEVENT_EXPOSED:
    case SDL_WINDOWEVENT_SIZE_CHANGED:
    case SDL_WINDOWEVENT_RESTORED: dirty_ = true; break;
    case SDL_WINDOWEVENT_MOVED:
    case SDL_WINDOWEVENT_DISPLAY_CHANGED:
      if (window_) pacer_.setRefreshHz(window_->refreshHz());
      break;
    default: break;
  }
}

void WindowHost::handleMouse(int x, int y) {
  if (!window_ || !presenter_ || pixels_.width == 0) return;
  // The buttons as they stand once this event is counted.
  const Uint32 sdlButtons = SDL_GetMouseState(nullptr, nullptr);
  window_->toOutputPixels(x, y);
  const auto point = sourcePointAt(x, y, presenter_->area(), pixels_.width, pixels_.height);
  if (!point) return;
  // The mouse driver's order: bit 0 left, bit 1 right, bit 2 middle.
  std::uint8_t buttons = 0;
  if (sdlButtons & SDL_BUTTON_LMASK) buttons |= 1;
  if (sdlButtons & SDL_BUTTON_RMASK) buttons |= 2;
  if (sdlButtons & SDL_BUTTON_MMASK) buttons |= 4;
  pc::machine().mouseEvent(pc::MouseState{point->x, point->y, buttons});
}

}  // namespace hosts
