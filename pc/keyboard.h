#pragma once
// The BIOS keyboard: a queue of keystrokes (character and scan code) and a counter of key
// presses. The host fills both; the program reads keystrokes or waits for a new press.

#include <cstdint>
#include <optional>

namespace pc {

struct Keystroke {
  std::uint8_t character = 0;  // code page 437, 0 for keys without a character
  std::uint8_t scan = 0;       // PC scan code
  bool operator==(const Keystroke&) const = default;
};

// Scan codes of the keys the program and the hosts care about.
namespace scan {
inline constexpr std::uint8_t escape = 0x01;
inline constexpr std::uint8_t backspace = 0x0E;
inline constexpr std::uint8_t tab = 0x0F;
inline constexpr std::uint8_t enter = 0x1C;
inline constexpr std::uint8_t c = 0x2E;  // with Ctrl and character 3: Ctrl+C
inline constexpr std::uint8_t home = 0x47;
inline constexpr std::uint8_t up = 0x48;
inline constexpr std::uint8_t left = 0x4B;
inline constexpr std::uint8_t right = 0x4D;
inline constexpr std::uint8_t end = 0x4F;
inline constexpr std::uint8_t down = 0x50;
inline constexpr std::uint8_t insert = 0x52;
inline constexpr std::uint8_t del = 0x53;
inline constexpr std::uint8_t shift = 0x2A;  // a press with no keystroke of its own
}  // namespace scan

// The keystrokes of the keys that have a control character of their own.
inline constexpr Keystroke enterKey{13, scan::enter};
inline constexpr Keystroke backspaceKey{8, scan::backspace};
inline constexpr Keystroke tabKey{9, scan::tab};
inline constexpr Keystroke escapeKey{27, scan::escape};
inline constexpr Keystroke ctrlC{3, scan::c};

// 16 slots hold 15 keystrokes, as in the BIOS data area; a full queue refuses the key.
class KeyQueue {
 public:
  static constexpr int capacity = 15;
  bool push(Keystroke key);
  std::optional<Keystroke> pop();
  std::optional<Keystroke> peek() const;
  bool empty() const { return head_ == tail_; }
  int size() const { return (tail_ - head_ + slots) % slots; }
  void clear() { head_ = tail_ = 0; }

 private:
  static constexpr int slots = capacity + 1;
  Keystroke ring_[slots]{};
  int head_ = 0;
  int tail_ = 0;
};

}  // namespace pc
