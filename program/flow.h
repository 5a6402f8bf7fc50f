#pragma once
// The main line of a run and the three services the stages share: the key wait, the end
// step and the fatal error report. The end step and the report never return.

#include <cstdint>
#include <optional>
#include <string_view>

namespace program {

// Where a fatal error arose, printed as SSSS:OOOO in the report. The segment is the stage of
// the main line (1 the dialogue and set-up, 3 the picture loading) and the offset the step
// within that stage at which the error came up.
enum class Location : std::uint32_t {
  console = 0x0001'0001,      // switching to the console
  tables = 0x0001'0008,       // creating the tables
  openPicture = 0x0003'0002,  // opening the picture file
  readPalette = 0x0003'0005,  // reading the palette
  readPixels = 0x0003'0006,   // reading the pixel rows
};

// Thrown by the end step to leave the run; runMosaiko() catches it.
struct EndOfRun {};

// Runs the whole program on pc::machine(); returns the exit status, which is always 0.
int runMosaiko();

void keyWait();
[[noreturn]] void endStep(std::optional<std::string_view> closingMessage = std::nullopt);
[[noreturn]] void fatalError(std::string_view message, Location where);
// Ctrl+C while a reply is edited: "*Break*" behind the reply, then a key and the end step.
[[noreturn]] void breakRun();

}  // namespace program
