#pragma once
// Finds and loads the window module, only where a window system is named, so that a run
// without a window never loads SDL and what it pulls in.

#include <memory>
#include <string>

#include "hosts/common/options.h"
#include "pc/host_link.h"

namespace hosts {

struct WindowLoad {
  std::unique_ptr<pc::HostLink> host;  // nullptr: no window
  // Why there is no window when one should have been possible (the module or SDL missing,
  // the display out of reach), as one line; empty when the window is there.
  std::string whyNoWindow;
};

// Whether the environment names a display or a video driver for SDL to use.
bool windowSystemNamed();

// The window host from the module beside the binary (in the build tree) or in
// MOSAIKO_MODULE_DIR relative to it (installed), never from anywhere else.
WindowLoad loadWindowHost(const HostOptions& options);

}  // namespace hosts
