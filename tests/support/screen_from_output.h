#pragma once
// The text a terminal shows after the bytes a full-screen program wrote to it, for a test
// that has only those bytes (a terminal's log). As much of a terminal as the terminal host
// uses: characters at the cursor, cursor positioning (CUP) and erasing the screen (ED 2).
// Every other control sequence and terminal string (sixel and kitty images among them)
// leaves the text as it is; what falls outside the screen is dropped, as with autowrap off.

#include <string>
#include <string_view>

namespace support {

// The screen's rows, each ended by a line feed, blank cells as spaces.
std::string screenFromOutput(std::string_view output, int columns, int rows);

}  // namespace support
