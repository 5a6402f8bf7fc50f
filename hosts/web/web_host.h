#pragma once
// The host on a web page: the PC's display on the page's canvas, its keyboard from the
// page's key events, paste and dropped or chosen pictures, and the beep through Web Audio.
// It runs in a worker of the page's and waits as the window does: a key wait sleeps until the
// page sends an event, and the build of the mosaic sleeps between frames. The page has no
// terminal, so the start-up text mode is a text screen of the host's own that keeps the
// closing message.

#include <optional>

#include "hosts/common/frame_pacer.h"
#include "hosts/common/key_backlog.h"
#include "hosts/web/page_bridge.h"
#include "hosts/web/page_frame.h"
#include "pc/host_link.h"
#include "pc/keyboard.h"
#include "pc/text_grid.h"

namespace hosts {

class WebHost final : public pc::HostLink {
 public:
  explicit WebHost(double buildTimeSeconds);

  bool supports(pc::VideoMode) const override { return true; }
  void pump() override;
  void waitForInput() override;
  void displayChanged() override;
  void modeChanging(pc::VideoMode from, pc::VideoMode to) override;
  void modeChanged(pc::VideoMode now) override;
  void keyWaitBegins() override;
  void expectUpdates(int count, double buildTimeShare) override;
  void writeStartupText(std::string_view cp437) override;
  void beep() override { page::beep(); }
  // Keeps the closing message on the canvas until a key or a click.
  void programReturned() override;

 private:
  void present();
  void presentIfDue();
  // The time of a screen update: read afresh at each paced one, but only every so many of
  // those that go at the program's speed, since each reading is a call out to the browser
  // and a fast walk makes tens of thousands of updates.
  FramePacer::Clock::time_point updateTime();
  void sleepUntil(FramePacer::Clock::time_point due);
  // Handles every event the page has sent; true if one of them was input for the PC.
  bool takeEvents();
  bool handle(const page::Event& event);
  bool handleKey(const page::Event& event);
  // A file the worker has put in the current folder: its name into the file-name reply.
  bool typeDroppedName(std::string_view name);
  void takeScreenshot();

  FramePacer pacer_;
  PageFrame frame_;
  bool dirty_ = true;
  FramePacer::Clock::time_point clockRead_{};
  unsigned updatesSinceClockRead_ = 0;
  KeyBacklog backlog_;
  std::optional<pc::TextGrid> startupScreen_;
};

}  // namespace hosts
