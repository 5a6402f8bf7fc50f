#pragma once
// The command line: options for the host and, for tests, the PC to run on. Nothing on it
// changes what the program itself does.

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "hosts/common/options.h"
#include "pc/machine.h"

namespace hosts {

struct CommandLine {
  HostOptions options;
  pc::MachineConfig machine;
  // Set when the process is to exit at once (--help, --version, a bad option) with this
  // status, after printing the two texts below.
  std::optional<int> exitStatus;
  std::string standardOutput;
  std::string standardError;
};

// `arguments` excludes the program name.
CommandLine parseCommandLine(std::span<const std::string_view> arguments);
CommandLine parseCommandLine(int argc, const char* const* argv);

// A test machine, "no-ems,ems-pages=N,cpu=N,joystick"; nothing if the text is not one.
std::optional<pc::MachineConfig> parseMachineSettings(std::string_view settings);

std::string usageText();

}  // namespace hosts
