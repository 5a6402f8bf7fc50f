#pragma once
// Keys on their way to the PC's keyboard queue, for the hosts that can type more at once
// than the queue holds (a paste, a dropped file's name). Keys go through the backlog while
// it holds any, so that they keep their order behind the text, which enters the queue only
// as it has room.

#include <cstddef>
#include <deque>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "pc/keyboard.h"

namespace hosts {

class KeyBacklog {
 public:
  // A key press for the PC: into its queue at once while nothing waits before it and the
  // queue has room, else behind the backlog (and counted as it leaves it).
  void deliver(const pc::Keystroke& key);
  // A key pressed on the host: its keystroke delivered, or a press with no character counted.
  // Ctrl+C discards what was typed ahead and arrives at once, as a break does.
  void press(const std::optional<pc::Keystroke>& key);
  // A keystroke with no press of its own to count (the text of a key already counted).
  // False if the queue is full and refuses it, as the BIOS does.
  bool type(const pc::Keystroke& key);
  // Moves what the PC's queue has room for, and types a kept drop once the file name is asked
  // for; true if anything moved.
  bool feed();
  void clear() { keys_.clear(); }
  bool empty() const { return keys_.empty(); }

  struct Typed {
    bool input = false;    // keys went to the PC
    bool refused = false;  // something could not be typed: beep
  };
  // The first line of pasted text, into the reply being edited; nothing without one.
  Typed paste(std::string_view utf8);
  // The name of a file dropped on the display, into the file-name reply; refused while keys
  // wait to be read, which may end the reply first. Dropped while no file name is asked for,
  // the file is kept (the last one dropped) for the next file-name question.
  Typed typeDroppedFile(std::string_view path, const std::filesystem::path& currentDir);
  bool keepsDrop() const { return keptDrop_.has_value(); }

 private:
  struct KeptDrop {
    std::string path;
    std::filesystem::path currentDir;
  };
  Typed typeName(const KeptDrop& drop, std::size_t room);

  std::deque<pc::Keystroke> keys_;
  std::optional<KeptDrop> keptDrop_;
};

}  // namespace hosts
