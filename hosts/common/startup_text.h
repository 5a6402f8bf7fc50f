#pragma once
// Text the program prints in the start-up text mode, as the user's terminal takes it.

#include <string>
#include <string_view>

namespace hosts {

// Code page 437 to UTF-8. The teletype's control codes (bell, backspace, tab, line feed,
// carriage return) act as controls, as the BIOS teletype treats them, instead of showing
// their glyphs; code 0 is a blank.
std::string startupTextToUtf8(std::string_view cp437);

}  // namespace hosts
