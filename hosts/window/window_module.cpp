#include "hosts/window/window_module.h"

#include "hosts/window/window_host.h"

extern "C" pc::HostLink* mosaikoOpenWindowHost(const hosts::HostOptions* options) {
  return hosts::WindowHost::open(*options).release();
}
