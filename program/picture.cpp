#include "program/picture.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "gfx/gfx.h"
#include "pc/machine.h"
#include "program/file_errors.h"
#include "program/flow.h"
#include "program/state.h"

namespace program {
namespace {

// The bitmap is read at fixed places; no header field is looked at.
constexpr std::int64_t paletteOffset = 54;
constexpr std::size_t paletteEntries = 256;
constexpr std::size_t paletteBytes = paletteEntries * 4;  // blue, green, red, reserved
// A mean below 31 of the three components (each 0..63) is paper.
constexpr int darkestInkSum = 93;

[[noreturn]] void noPicture() {
  gfxClose();
  endStep("File does not exist");
}

// Reads `size` bytes; what lies beyond the end of the file reads as 0.
std::vector<std::uint8_t> readBytes(pc::DosFile& file, std::size_t size, Location where) {
  std::vector<std::uint8_t> bytes(size, 0);
  std::size_t got = 0;
  const pc::DosError error = file.read(bytes.data(), size, got);
  if (error != pc::DosError::none) fatalError(readErrorMessage(error), where);
  return bytes;
}

void classifyPalette(const std::vector<std::uint8_t>& palette) {
  State& s = state();
  for (std::size_t i = 0; i < paletteEntries; ++i) {
    const std::uint8_t* entry = &palette[4 * i];
    // Each component drops to the 6 bits of the VGA's colour registers before they count.
    const int sum = entry[0] / 4 + entry[1] / 4 + entry[2] / 4;
    s.inkOf[i] = sum >= darkestInkSum ? ink : paper;
  }
}

}  // namespace

void loadPicture() {
  State& s = state();
  gfxClearLayer(pictureLayer);

  pc::DosFile& file = s.pictureFile;
  const pc::DosError opened = file.open(s.fileName);
  if (opened == pc::DosError::fileNotFound) noPicture();
  if (opened != pc::DosError::none) fatalError(openErrorMessage(opened), Location::openPicture);
  // Also a FIFO or a device, which has no length.
  if (file.length() < 2) noPicture();

  const pc::DosError sought = file.seek(paletteOffset);
  if (sought != pc::DosError::none) fatalError(readErrorMessage(sought), Location::readPalette);
  classifyPalette(readBytes(file, paletteBytes, Location::readPalette));

  // Rows are stored bottom-up; anything behind the 200th row is never read.
  const std::vector<std::uint8_t> pixels = readBytes(file, pc::Machine::mode13hBytes, Location::readPixels);
  for (int y = pc::Machine::mode13hHeight - 1; y >= 0; --y) {
    const std::size_t row =
        static_cast<std::size_t>(pc::Machine::mode13hHeight - 1 - y) * pc::Machine::mode13hWidth;
    std::copy_n(pixels.begin() + static_cast<std::ptrdiff_t>(row), s.pictureRow.size(), s.pictureRow.begin());
    drawPictureRow(y);
  }
}

void drawPictureRow(int y) {
  const State& s = state();
  std::array<std::uint8_t, pc::Machine::mode13hWidth> tones{};
  for (std::size_t x = 0; x < tones.size(); ++x)
    tones[x] = static_cast<std::uint8_t>(s.inkOf[s.pictureRow[x]]);
  gfxPsetRow(pictureLayer, 0, y, tones.data(), pc::Machine::mode13hWidth);
}

}  // namespace program
