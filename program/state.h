#pragma once
// The program's global state: what the dialogue read, the tables every stage shares, and
// the counters of the sample window.

#include <array>
#include <cstdint>
#include <string>

#include "pc/dos_file.h"
#include "pc/machine.h"
#include "program/coverage_table.h"

namespace program {

inline constexpr int pictureLayer = 1;
inline constexpr int artLayer = 2;
inline constexpr int atlasLayer = 3;
inline constexpr std::uint8_t ink = 15;
inline constexpr std::uint8_t paper = 0;

struct State {
  std::string fileName;  // code page 437 bytes, as typed and completed
  std::int16_t quality = 0;
  bool consoleSet = false;  // the display was switched to the console
  CoverageTable coverage;
  std::array<std::int16_t, 256> atlasX{};
  std::array<std::int16_t, 256> atlasY{};
  std::array<std::int16_t, 256> inkOf{};
  std::int16_t paperCount = 0;
  std::int16_t inkCount = 0;
  std::int16_t target = 0;
  std::int16_t glyphIndex = 0;
  std::int16_t x = 0;  // the current block of the walk
  std::int16_t y = 0;
  std::array<std::uint8_t, pc::Machine::mode13hWidth> pictureRow{};
  pc::DosFile pictureFile;
};

// The one state of this process; inline, since every step of the walk asks for it.
extern State programState;
inline State& state() { return programState; }
// Back to the state of a program that has just started.
void resetState();

}  // namespace program
