#include "hosts/window/key_translation.h"

#include "pc/cp437.h"

namespace hosts {
namespace {

pc::Keystroke withoutCharacter(std::uint8_t scan) { return pc::Keystroke{0, scan}; }

// Keypad keys act as the editing keys when Num Lock is off, as on the PC.
std::optional<pc::Keystroke> keypadEditingKey(SDL_Scancode scancode) {
  switch (scancode) {
    case SDL_SCANCODE_KP_7: return withoutCharacter(pc::scan::home);
    case SDL_SCANCODE_KP_8: return withoutCharacter(pc::scan::up);
    case SDL_SCANCODE_KP_4: return withoutCharacter(pc::scan::left);
    case SDL_SCANCODE_KP_6: return withoutCharacter(pc::scan::right);
    case SDL_SCANCODE_KP_1: return withoutCharacter(pc::scan::end);
    case SDL_SCANCODE_KP_2: return withoutCharacter(pc::scan::down);
    case SDL_SCANCODE_KP_0: return withoutCharacter(pc::scan::insert);
    case SDL_SCANCODE_KP_PERIOD: return withoutCharacter(pc::scan::del);
    default: return std::nullopt;
  }
}

std::optional<pc::Keystroke> editingKey(const SDL_Keysym& key) {
  const bool ctrl = (key.mod & KMOD_CTRL) != 0;
  const bool shift = (key.mod & KMOD_SHIFT) != 0;
  switch (key.scancode) {
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_KP_ENTER: return pc::enterKey;
    case SDL_SCANCODE_BACKSPACE: return pc::backspaceKey;
    // Shift+Tab is the back tab, a key without a character.
    case SDL_SCANCODE_TAB: return shift ? withoutCharacter(pc::scan::tab) : pc::tabKey;
    case SDL_SCANCODE_ESCAPE: return pc::escapeKey;
    case SDL_SCANCODE_LEFT: return withoutCharacter(pc::scan::left);
    case SDL_SCANCODE_RIGHT: return withoutCharacter(pc::scan::right);
    case SDL_SCANCODE_UP: return withoutCharacter(pc::scan::up);
    case SDL_SCANCODE_DOWN: return withoutCharacter(pc::scan::down);
    case SDL_SCANCODE_HOME: return withoutCharacter(pc::scan::home);
    case SDL_SCANCODE_END: return withoutCharacter(pc::scan::end);
    case SDL_SCANCODE_INSERT: return withoutCharacter(pc::scan::insert);
    case SDL_SCANCODE_DELETE: return withoutCharacter(pc::scan::del);
    default: break;
  }
  // Ctrl+C by the key's meaning, so that it works on any layout.
  if (ctrl && key.sym == SDLK_c) return pc::ctrlC;
  if ((key.mod & KMOD_NUM) == 0) return keypadEditingKey(key.scancode);
  return std::nullopt;
}

bool isModifier(SDL_Scancode scancode) {
  switch (scancode) {
    case SDL_SCANCODE_LSHIFT:
    case SDL_SCANCODE_RSHIFT:
    case SDL_SCANCODE_LCTRL:
    case SDL_SCANCODE_RCTRL:
    case SDL_SCANCODE_LALT:
    case SDL_SCANCODE_RALT: return true;
    default: return false;
  }
}

std::optional<KeyDownKind> hostKey(const SDL_Keysym& key) {
  const bool alt = (key.mod & KMOD_ALT) != 0;
  const bool ctrl = (key.mod & KMOD_CTRL) != 0;
  const bool shift = (key.mod & KMOD_SHIFT) != 0;
  const bool enter = key.scancode == SDL_SCANCODE_RETURN || key.scancode == SDL_SCANCODE_KP_ENTER;
  if (enter && alt) return KeyDownKind::toggleFullscreen;
  if ((ctrl && key.scancode == SDL_SCANCODE_F5) || key.scancode == SDL_SCANCODE_PRINTSCREEN) {
    return KeyDownKind::screenshot;
  }
  // Ctrl+V by the key's meaning, like Ctrl+C.
  if (!alt && ((ctrl && key.sym == SDLK_v) || (shift && !ctrl && key.scancode == SDL_SCANCODE_INSERT))) {
    return KeyDownKind::paste;
  }
  return std::nullopt;
}

}  // namespace

KeyDown translateKeyDown(const SDL_Keysym& key, bool repeat) {
  if (const std::optional<KeyDownKind> kind = hostKey(key)) {
    return KeyDown{repeat ? KeyDownKind::ignored : *kind, std::nullopt};
  }
  if (isModifier(key.scancode))
    return KeyDown{repeat ? KeyDownKind::ignored : KeyDownKind::modifier, std::nullopt};
  return KeyDown{KeyDownKind::press, editingKey(key)};
}

std::uint8_t pcScanCode(SDL_Scancode scancode) {
  // Set 1 codes of the keys that type text, by their place on a US keyboard.
  static constexpr std::uint8_t letters[26] = {
      0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32,  // a-m
      0x31, 0x18, 0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C,  // n-z
  };
  if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z) return letters[scancode - SDL_SCANCODE_A];
  // 1-9 are 0x02-0x0A and 0 is 0x0B, in the same order as SDL's.
  if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_0) {
    return static_cast<std::uint8_t>(0x02 + (scancode - SDL_SCANCODE_1));
  }
  switch (scancode) {
    case SDL_SCANCODE_MINUS: return 0x0C;
    case SDL_SCANCODE_EQUALS: return 0x0D;
    case SDL_SCANCODE_LEFTBRACKET: return 0x1A;
    case SDL_SCANCODE_RIGHTBRACKET: return 0x1B;
    case SDL_SCANCODE_SEMICOLON: return 0x27;
    case SDL_SCANCODE_APOSTROPHE: return 0x28;
    case SDL_SCANCODE_GRAVE: return 0x29;
    case SDL_SCANCODE_BACKSLASH: return 0x2B;
    case SDL_SCANCODE_NONUSBACKSLASH: return 0x56;
    case SDL_SCANCODE_COMMA: return 0x33;
    case SDL_SCANCODE_PERIOD: return 0x34;
    case SDL_SCANCODE_SLASH: return 0x35;
    case SDL_SCANCODE_SPACE: return 0x39;
    case SDL_SCANCODE_LSHIFT: return pc::scan::shift;
    case SDL_SCANCODE_RSHIFT: return 0x36;
    case SDL_SCANCODE_LCTRL:
    case SDL_SCANCODE_RCTRL: return 0x1D;
    case SDL_SCANCODE_LALT:
    case SDL_SCANCODE_RALT: return 0x38;
    default: return 0;
  }
}

TypedText translateText(std::string_view utf8, std::uint8_t scan) {
  TypedText typed;
  while (!utf8.empty()) {
    const std::optional<char32_t> character = pc::decodeUtf8(utf8);
    if (!character) continue;  // a malformed byte is dropped, not typed
    if (const std::optional<std::uint8_t> code = pc::unicodeToCp437(*character)) {
      // A typed glyph with a code below 32 (such as § or ¶) must not look like the control
      // key of that code, which comes with a scan code: typed text has none then.
      typed.keystrokes.push_back(pc::Keystroke{*code, *code < 32 ? std::uint8_t{0} : scan});
    } else {
      ++typed.refused;
    }
  }
  return typed;
}

}  // namespace hosts
