#pragma once
// Writes the PC's display to DIR/NNN.png (and DIR/NNN.txt for text screens), numbered from
// 001, when a key wait begins and just before each change of display mode.

#include <cstdint>
#include <filesystem>

#include "hosts/common/png_encoder.h"
#include "pc/machine.h"

namespace hosts {

enum class PngWrite : std::uint8_t { written, targetExists, failed };

// The display as a capture shows it (graphics at 320x200, one pixel per pixel; text screens
// at their pixel size), as a palette PNG at `target`. The file appears whole or not at all;
// an existing file is replaced only with `replaceExisting`. Fails in the start-up text mode,
// which is not the PC's to show. On failure `error` holds the system's reason (errno).
PngWrite writeDisplayPng(PngEncoder& encoder, const pc::Machine& machine, const std::filesystem::path& target,
                         bool replaceExisting, int& error);

class Capture {
 public:
  explicit Capture(std::filesystem::path dir);
  // Writes the display as it stands; nothing in the start-up text mode, which is not ours.
  // A capture that cannot be written still takes its number, and says why on stderr.
  void snapshot(const pc::Machine& machine);
  int written() const { return next_ - 1; }

 private:
  std::filesystem::path dir_;
  int next_ = 1;
  PngEncoder encoder_;  // one for the whole run
};

}  // namespace hosts
