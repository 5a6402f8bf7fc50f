#pragma once
// How the headless host reads a script of keys: each byte one key press, except that an
// escape sequence for an editing key and a UTF-8 sequence for a character are one key each.

#include <cstddef>
#include <optional>
#include <string_view>

#include "pc/keyboard.h"

namespace hosts {

struct ScriptedKey {
  std::size_t length = 0;                  // bytes of the script it takes
  std::optional<pc::Keystroke> keystroke;  // nothing: a key without a character
  bool refused = false;                    // a character that code page 437 lacks: beep
};

// The key at the front of `pending`, or nothing when more bytes must be read to tell. Once
// the input has ended, whatever is pending is decoded as it stands. `pending` is not empty.
std::optional<ScriptedKey> decodeScriptedKey(std::string_view pending, bool inputEnded);

}  // namespace hosts
