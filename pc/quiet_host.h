#pragma once
// A host that shows nothing and answers nothing: every mode can be set, every call returns
// at once, and a wait for input ends the run, since no key can ever come. The PC uses it
// while nobody watches; test doubles build on it and override only what they observe.

#include "pc/host_link.h"
#include "pc/machine.h"

namespace pc {

class QuietHost : public HostLink {
 public:
  bool supports(VideoMode) const override { return true; }
  void pump() override {}
  void waitForInput() override { machine().requestPowerOff(); }
  void displayChanged() override {}
  void modeChanging(VideoMode, VideoMode) override {}
  void modeChanged(VideoMode) override {}
  void keyWaitBegins() override {}
  void expectUpdates(int, double) override {}
  void writeStartupText(std::string_view) override {}
  void beep() override {}
};

}  // namespace pc
