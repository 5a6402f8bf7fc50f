/*
 * Opens the window host behind a C-linkage entry point; the caller owns the result.
 */
#include "hosts/common/window_module.h"

#include "hosts/window/window_host.h"

extern "C" pc::HostLink* mosaikoOpenWindowHost(const hosts::HostOptions* options, std::string* whyNoWindow) {
  return hosts::WindowHost::open(*options, *whyNoWindow).release();
}
