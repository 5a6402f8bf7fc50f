#pragma once
// Keys pressed on a test's X server through XTest, by keycode: the key that carries the
// keysym in the server's own keymap, with the modifiers named in the chord held around it
// and nothing else. xdotool works out the modifiers from the keymap itself, and with some
// keymaps (xkb-data 2.48) it holds Alt with every function key, so Ctrl+F5 would arrive as
// Ctrl+Alt+F5. Plain text can still go through `xdotool type`.
//
//   EXPECT_EQ(support::pressKeys(x.display(), "ctrl+F5"), "");

#include <string>

namespace support {

// Presses and releases a chord: modifiers (ctrl, alt, shift, super) and a keysym name, as
// in "ctrl+F5", "alt+Return" or "space". Each returns an empty string once the server has
// taken the events, otherwise what went wrong.
std::string pressKeys(const std::string& display, const std::string& chord);

// Holds a key down, or lets it go, named by its keysym ("Alt_L").
std::string holdKey(const std::string& display, const std::string& keysym);
std::string releaseKey(const std::string& display, const std::string& keysym);

}  // namespace support
