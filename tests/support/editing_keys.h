#pragma once
// The keystrokes of the keys that move through a reply and have no character, as the PC's
// keyboard gives them, and one function key that a reply has no use for.

#include "pc/keyboard.h"

namespace support {

inline constexpr pc::Keystroke leftKey{0, pc::scan::left};
inline constexpr pc::Keystroke rightKey{0, pc::scan::right};
inline constexpr pc::Keystroke upKey{0, pc::scan::up};
inline constexpr pc::Keystroke downKey{0, pc::scan::down};
inline constexpr pc::Keystroke homeKey{0, pc::scan::home};
inline constexpr pc::Keystroke endKey{0, pc::scan::end};
inline constexpr pc::Keystroke insertKey{0, pc::scan::insert};
inline constexpr pc::Keystroke deleteKey{0, pc::scan::del};
inline constexpr pc::Keystroke f1Key{0, 0x3B};

}  // namespace support
