#pragma once
// What the PC's keyboard makes of a browser's key press. The page sends each key-down that
// is not one of its own host keys by its KeyboardEvent `key` value ("a", "Enter",
// "ArrowLeft", "F1") and whether Ctrl was held; characters are mapped to code page 437.

#include <optional>
#include <string_view>

#include "pc/keyboard.h"

namespace hosts {

struct BrowserKey {
  std::optional<pc::Keystroke> keystroke;  // nothing: a press with no keystroke of its own
  bool refused = false;                    // a character that code page 437 lacks: beep
  bool operator==(const BrowserKey&) const = default;
};

BrowserKey translateBrowserKey(std::string_view key, bool ctrl);

}  // namespace hosts
