// The window host's events: keys and text for the PC's keyboard, the host's own keys, paste
// and drop, the mouse for the kit's handler, and the window's own (close, resize, expose).
#include <ctime>
#include <filesystem>
#include <system_error>

#include "hosts/common/screenshot.h"
#include "hosts/window/display_watch.h"
#include "hosts/window/key_translation.h"
#include "hosts/window/window_host.h"
#include "hosts/window/window_manager_grab.h"
#include "pc/machine.h"

namespace hosts {

bool WindowHost::nextEvent(SDL_Event& event, int milliseconds) {
  // A display found lost is asked for nothing more: on Wayland, SDL's next look at the
  // broken connection may never return (libdecor's frame plugin spins on it).
  if (!window_ || displayLost()) return false;
  return (milliseconds > 0 ? SDL_WaitEventTimeout(&event, milliseconds) : SDL_PollEvent(&event)) != 0;
}

bool WindowHost::drainEvents() {
  bool input = false;
  SDL_Event event{};
  while (nextEvent(event, 0)) input = handleEvent(event) || input;
  return input;
}

bool WindowHost::handleEvent(const SDL_Event& event) {
  switch (event.type) {
    case SDL_QUIT:
      // Where the compositor went away, SDL says only this; the loss is told as such.
      if (!displayLost()) pc::machine().requestPowerOff();
      return true;
    case SDL_KEYDOWN: return handleKeyDown(event.key);
    case SDL_KEYUP: return handleKeyUp(event.key);
    case SDL_TEXTINPUT: handleText(event.text); return true;
    case SDL_WINDOWEVENT: handleWindowEvent(event.window); return event.window.event == SDL_WINDOWEVENT_CLOSE;
    case SDL_MOUSEMOTION: handleMouse(event.motion.x, event.motion.y); return false;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: return handleMouseButton(event.button);
    case SDL_DROPFILE: return handleDrop(event.drop);
    case SDL_SYSWMEVENT:
      if (watch_) watch_->note(event);
      // The window manager took the modifier's gesture (Alt+drag, its own shortcut): the
      // key or button that went with it went there.
      if (beginsAGrabElsewhere(event)) loneModifier_.reset();
      return false;
    case SDL_RENDER_TARGETS_RESET:
    case SDL_RENDER_DEVICE_RESET: dirty_ = true; return false;
    default: return false;
  }
}

bool WindowHost::handleKeyDown(const SDL_KeyboardEvent& key) {
  const KeyDown down = translateKeyDown(key.keysym, key.repeat != 0);
  if (down.kind == KeyDownKind::modifier) {
    loneModifier_ = key.keysym.scancode;
    return false;
  }
  if (down.kind != KeyDownKind::ignored) loneModifier_.reset();
  switch (down.kind) {
    case KeyDownKind::toggleFullscreen: toggleFullscreen(); return false;
    case KeyDownKind::screenshot: takeScreenshot(); return false;
    case KeyDownKind::paste: return paste(SDL_HasClipboardText() ? SDL_GetClipboardText() : nullptr);
    case KeyDownKind::modifier:
    case KeyDownKind::ignored: return false;
    case KeyDownKind::press:
      lastScan_ = down.keystroke ? down.keystroke->scan : pcScanCode(key.keysym.scancode);
      // Every press counts here, repeats too; the characters of keys that type text come
      // with the text event that follows.
      backlog_.press(down.keystroke);
      return true;
  }
  return false;
}

bool WindowHost::handleKeyUp(const SDL_KeyboardEvent& key) {
  if (!loneModifier_ || *loneModifier_ != key.keysym.scancode) return false;
  loneModifier_.reset();
  pc::machine().keyPressed(std::nullopt);
  return true;
}

void WindowHost::handleText(const SDL_TextInputEvent& text) {
  const TypedText typed = translateText(text.text, lastScan_);
  // Text with no key-down of its own before it (an input method's) has no scan code.
  lastScan_ = 0;
  bool refused = typed.refused > 0;
  for (const pc::Keystroke& keystroke : typed.keystrokes) {
    // A full keyboard queue refuses the key with a beep, as the BIOS does.
    if (!backlog_.type(keystroke)) refused = true;
  }
  if (refused) beep();
}

bool WindowHost::paste(const char* utf8) {
  // SDL hands over a copy that is ours to free, an empty one where there is nothing.
  const std::string text = utf8 ? utf8 : "";
  SDL_free(const_cast<char*>(utf8));
  const KeyBacklog::Typed typed = backlog_.paste(text);
  if (typed.refused) beep();
  return typed.input;
}

bool WindowHost::handleDrop(const SDL_DropEvent& drop) {
  const std::string path = drop.file ? drop.file : "";
  SDL_free(drop.file);
  std::error_code ignored;
  const KeyBacklog::Typed typed = backlog_.typeDroppedFile(path, std::filesystem::current_path(ignored));
  if (typed.refused) beep();
  return typed.input;
}

void WindowHost::takeScreenshot() {
  if (pc::machine().mode() == pc::VideoMode::startupText) return;
  const std::filesystem::path folder = screenshotFolder(screenshotPlaces(options_.captureDir));
  if (const auto saved = saveScreenshot(pc::machine(), folder, std::time(nullptr))) {
    showTitle("mosaiko: saved " + saved->filename().string());
  } else {
    std::fprintf(stderr, "mosaiko: cannot save a screenshot in %s\n", folder.c_str());
    showTitle("mosaiko: could not save the screenshot");
    beep();
  }
}

void WindowHost::handleWindowEvent(const SDL_WindowEvent& window) {
  switch (window.event) {
    case SDL_WINDOWEVENT_CLOSE: pc::machine().requestPowerOff(); break;
    case SDL_WINDOWEVENT_EXPOSED:
    case SDL_WINDOWEVENT_RESTORED: dirty_ = true; break;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
      // The window manager may have taken the window to full screen or back.
      showPointerUnlessFullscreen();
      dirty_ = true;
      break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
      // Alt+Tab and the like: the key that follows the modifier went to another window.
      loneModifier_.reset();
      break;
    case SDL_WINDOWEVENT_MOVED:
    case SDL_WINDOWEVENT_DISPLAY_CHANGED:
      if (window_) pacer_.setRefreshHz(window_->refreshHz());
      // A full screen's window moves to the display's corner after its size has changed.
      showPointerUnlessFullscreen();
      break;
    default: break;
  }
}

bool WindowHost::handleMouseButton(const SDL_MouseButtonEvent& button) {
  handleMouse(button.x, button.y);
  // The middle button pastes the primary selection, as everywhere on X11.
  if (button.type == SDL_MOUSEBUTTONDOWN && button.button == SDL_BUTTON_MIDDLE) {
    return paste(SDL_HasPrimarySelectionText() ? SDL_GetPrimarySelectionText() : nullptr);
  }
  return false;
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
