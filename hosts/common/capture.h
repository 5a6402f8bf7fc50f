#pragma once
// Writes the PC's display to DIR/NNN.png (and DIR/NNN.txt for text screens), numbered from
// 001, when a key wait begins and just before each change of display mode.

#include <filesystem>

#include "pc/machine.h"

namespace hosts {

class Capture {
 public:
  explicit Capture(std::filesystem::path dir);
  // Writes the display as it stands; nothing in the start-up text mode, which is not ours.
  void snapshot(const pc::Machine& machine);
  int written() const { return next_ - 1; }

 private:
  std::filesystem::path dir_;
  int next_ = 1;
};

}  // namespace hosts
