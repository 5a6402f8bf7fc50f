#include "hosts/common/window_loader.h"

#include <dlfcn.h>

#include <cstdlib>
#include <filesystem>
#include <string_view>
#include <system_error>
#include <vector>

#include "hosts/common/binary_folder.h"
#include "hosts/common/window_module.h"

#ifndef MOSAIKO_MODULE_DIR
#define MOSAIKO_MODULE_DIR "../lib/mosaiko"
#endif

namespace hosts {
namespace {

// Where the module may lie: only beside the binary itself or in the installed tree it
// belongs to, found from the binary's own path, so that no search path or folder of
// someone else's choosing can slip a module in.
std::vector<std::filesystem::path> moduleCandidates() {
  const auto dir = binaryFolder();
  if (!dir) return {};
  return {*dir / windowModuleFile, (*dir / MOSAIKO_MODULE_DIR / windowModuleFile).lexically_normal()};
}

}  // namespace

bool windowSystemNamed() {
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"}) {
    const char* value = std::getenv(name);
    if (value && *value) return true;
  }
  return false;
}

WindowLoad loadWindowHost(const HostOptions& options) {
  WindowLoad load;
  const std::vector<std::filesystem::path> candidates = moduleCandidates();
  const std::filesystem::path* found = nullptr;
  for (const std::filesystem::path& candidate : candidates) {
    std::error_code error;
    if (std::filesystem::is_regular_file(candidate, error)) {
      found = &candidate;
      break;
    }
  }
  if (!found) {
    load.whyNoWindow =
        std::string("mosaiko: no window: the window module ") + windowModuleFile + " is not installed";
    if (!candidates.empty()) load.whyNoWindow += " (looked for " + candidates.back().string() + ")";
    return load;
  }
  // Never closed: the host's code and SDL's exit handlers live in it until the process ends.
  void* module = dlopen(found->c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!module) {
    const char* why = dlerror();
    load.whyNoWindow = std::string("mosaiko: no window: ") + (why ? why : "cannot load " + found->string());
    return load;
  }
  const auto open = reinterpret_cast<MosaikoOpenWindowHost>(dlsym(module, windowModuleEntry));
  if (!open) {
    load.whyNoWindow = "mosaiko: no window: " + found->string() + " is not mosaiko's window module";
    return load;
  }
  std::string why;
  load.host.reset(open(&options, &why));
  if (!load.host) load.whyNoWindow = "mosaiko: no window: " + why;
  return load;
}

}  // namespace hosts
