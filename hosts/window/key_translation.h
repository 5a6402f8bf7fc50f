#pragma once
// What the PC's keyboard makes of the window's key events: key-down events give the editing
// keys (and count every press), text input gives the characters, mapped to code page 437.
// The host's own keys (fullscreen, screenshot, paste) never reach the PC.

#include <SDL.h>

#include <optional>
#include <string_view>
#include <vector>

#include "pc/keyboard.h"

namespace hosts {

enum class KeyDownKind : std::uint8_t {
  press,  // a key press for the PC, with or without a keystroke of its own
  // Shift, Ctrl or Alt: a press for the PC only if it is released with no other key pressed
  // in between, since it may begin one of the host's keys.
  modifier,
  toggleFullscreen,  // Alt+Enter
  screenshot,        // Ctrl+F5 or Print Screen
  paste,             // Ctrl+V or Shift+Insert: the clipboard
  ignored,           // a repeat of a host key or of a modifier
};

struct KeyDown {
  KeyDownKind kind = KeyDownKind::press;
  std::optional<pc::Keystroke> keystroke;  // only the keys that type no text
};

KeyDown translateKeyDown(const SDL_Keysym& key, bool repeat);

// The PC scan code of the key at this position, 0 where the PC keyboard has none that matters.
std::uint8_t pcScanCode(SDL_Scancode scancode);

struct TypedText {
  std::vector<pc::Keystroke> keystrokes;
  int refused = 0;  // characters that code page 437 does not have
};

// `scan` is the scan code of the key that typed the text, given to each keystroke.
TypedText translateText(std::string_view utf8, std::uint8_t scan);

}  // namespace hosts
