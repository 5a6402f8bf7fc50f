#pragma once
// What a terminal sends for the keys the PC knows: bytes in, key presses out. Escape
// sequences and UTF-8 characters may be split across reads, so an incomplete tail is kept
// for the next bytes; a lone ESC is the Escape key only once no more bytes follow it.
// The terminal's own replies (device attributes, graphics answers, window sizes, and every
// OSC, DCS, APC, PM and SOS string, in its 7-bit or 8-bit form, however it ends and however
// it is split across reads) are swallowed, not keys. Bracketed paste (ESC [ 200 ~ ... ESC [ 201 ~) types the
// keys of its first line, as pastedKeys gives them.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "pc/keyboard.h"

namespace hosts {

struct TerminalKey {
  std::optional<pc::Keystroke> keystroke;  // nothing: a press that types nothing
  bool refused = false;                    // a character that code page 437 lacks: beep
  bool operator==(const TerminalKey&) const = default;
};

class TerminalKeyParser {
 public:
  // Inside a terminal string or not; one opened by an 8-bit introducer also ends at 0x9C.
  enum class TerminalString { none, sevenBit, eightBit };

  // The keys that `bytes`, after whatever was pending, hold in full.
  std::vector<TerminalKey> feed(std::string_view bytes);
  // No more bytes came in time: the pending tail is taken as it stands.
  std::vector<TerminalKey> flush();
  // Bytes wait for more that may complete them: an escape or a character. Inside a paste or
  // a terminal string nothing is pending, since only its end ends it.
  bool pending() const { return !tail_.empty() && !pasting_ && string_ == TerminalString::none; }
  // Between keys: nothing held, inside nothing.
  bool idle() const { return tail_.empty() && !pasting_ && string_ == TerminalString::none; }
  // What it keeps between reads; bounded, whatever the terminal sends.
  std::size_t heldBytes() const { return tail_.size() + paste_.size(); }

 private:
  std::vector<TerminalKey> decode(bool final);
  void keepPasted(std::string_view text);
  std::string tail_;
  bool pasting_ = false;
  TerminalString string_ = TerminalString::none;
  std::string paste_;  // the text pasted so far, bounded
};

}  // namespace hosts
