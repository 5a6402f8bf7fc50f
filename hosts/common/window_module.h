#pragma once
// The window host is built as a module of its own, the only part of mosaiko that links SDL,
// and loaded only when a window is about to open. This is its one entry point; the name is
// looked up with dlsym, so it has C linkage. Free of SDL, so that the loader can include it.

#include <string>

#include "hosts/common/options.h"
#include "pc/host_link.h"

namespace hosts {
// The module's file name, beside the binary in the build tree, and its entry point's.
inline constexpr const char* windowModuleFile = "mosaiko-window.so";
inline constexpr const char* windowModuleEntry = "mosaikoOpenWindowHost";
}  // namespace hosts

extern "C" {
// Opens the window and returns its host, which the caller owns and deletes; nullptr when no
// window can be opened, and then `whyNoWindow` holds the reason (both sides are this build's).
pc::HostLink* mosaikoOpenWindowHost(const hosts::HostOptions* options, std::string* whyNoWindow);
using MosaikoOpenWindowHost = pc::HostLink* (*)(const hosts::HostOptions* options, std::string* whyNoWindow);
}
