/*
 * Decides from two /proc files, reading the process's capabilities only when the kernel setting is
 * 0.
 */
#include "support/given_back_keys.h"

#include <fstream>
#include <string>

namespace support {

bool keysCanBeGivenBack() {
  std::ifstream setting("/proc/sys/dev/tty/legacy_tiocsti");
  int legacy = 1;
  // A setting that is missing or cannot be read counts as allowed.
  if (!(setting >> legacy) || legacy != 0) return true;
  // CAP_SYS_ADMIN is bit 21 of the effective capabilities.
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("CapEff:", 0) == 0) return (std::stoull(line.substr(7), nullptr, 16) >> 21) & 1;
  }
  return false;
}

}  // namespace support
