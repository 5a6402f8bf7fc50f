#pragma once
// The line editor that reads one reply on the console of pc::machine(), from the cursor on.

#include <cstddef>
#include <cstdint>
#include <string>

#include "pc/machine.h"

namespace program {

inline constexpr std::size_t maxReplyLength = 255;

enum class ReplyEnding : std::uint8_t {
  enter,  // the cursor stands at column 1 of the row after the reply
  ctrlC,  // the cursor stands right behind the reply; the caller reports "*Break*"
};

struct EditedReply {
  std::string text;  // code page 437 bytes, at most maxReplyLength of them
  ReplyEnding ending = ReplyEnding::enter;
};

// Echoes the reply from the cursor on, wrapping at the last column and scrolling the grid at
// the last row. Keys:
//   a character    typed at the cursor; control codes 1-31 only when they come with scan
//                  code 0 (typed text such as the glyph of code 1), else they are ignored
//   Backspace      removes the character before the cursor
//   Delete         removes the character at the cursor
//   Left, Right    move within the reply; Home, End to its start and its end
//   Insert         switches between overwriting (the start, underline cursor) and inserting
//                  (block cursor); overwriting at the end of the reply appends
//   Tab            inserts blanks up to the next multiple of 8 characters from the
//                  reply's start, in either mode
//   Escape         clears the reply
//   Enter          ends the reply; Ctrl+C ends it too and discards the keys typed ahead
// Any other key is ignored. A key that would make the reply longer than maxReplyLength
// beeps and changes nothing (a Tab as a whole).
// Line input is on while the editor runs, so an interrupt arrives as Ctrl+C; the PC knows
// the reply's kind and its room left throughout. pc::PowerOff from the PC passes through;
// the cursor shape is restored on every way out.
EditedReply editReply(pc::ReplyKind kind = pc::ReplyKind::text);

}  // namespace program
