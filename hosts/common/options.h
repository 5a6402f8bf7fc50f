#pragma once
// What the command line says about the host. Nothing here changes what the program does.

#include <filesystem>
#include <optional>

namespace hosts {

enum class HostKind { automatic, headless, terminal };

struct HostOptions {
  HostKind kind = HostKind::automatic;
  std::optional<std::filesystem::path> captureDir;
  bool fullscreen = false;
  double buildTimeSeconds = 2.0;
};

}  // namespace hosts
