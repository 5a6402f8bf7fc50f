#pragma once
// Pasted text as the keys that type it, for every host that can paste (the clipboard and
// selection of the window, a terminal's bracketed paste). A paste types into the reply being
// edited up to its first line break and never presses Enter, so that pasting a line cannot
// answer a question the user has not yet read. Each character becomes the keystroke that
// types its code page 437 code; one that code page 437 lacks is refused with the beep, as
// when typed. A tab is the Tab key; other control characters and malformed UTF-8 are
// refused too, so that a paste never acts as Escape, Backspace or Ctrl+C.

#include <optional>
#include <string_view>
#include <vector>

#include "pc/keyboard.h"

namespace hosts {

struct PastedKey {
  std::optional<pc::Keystroke> keystroke;  // nothing: refused, beep
  bool refused() const { return !keystroke; }
  bool operator==(const PastedKey&) const = default;
};

// The keys of `utf8` before its first line break (LF, CR, VT, FF, NEL, U+2028, U+2029).
std::vector<PastedKey> pastedKeys(std::string_view utf8);

}  // namespace hosts
