#pragma once
// Text the program prints in the start-up text mode, as the user's terminal takes it.

#include <string>
#include <string_view>

#include "pc/text_grid.h"

namespace hosts {

// Code page 437 to UTF-8. The teletype's control codes (bell, backspace, tab, line feed,
// carriage return) act as controls, as the BIOS teletype treats them, instead of showing
// their glyphs; code 0 is a blank.
std::string startupTextToUtf8(std::string_view cp437);

// The same text on a text screen of the host's own (where no terminal holds it), with the
// controls acting as a terminal makes them act: line feed starts the next row, carriage
// return and backspace move the cursor, tab goes to the next multiple of 8, bell shows nothing.
void typeStartupText(pc::TextGrid& grid, std::string_view cp437);

}  // namespace hosts
