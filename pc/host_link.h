#pragma once
// The one hook through which the PC gives time to whatever shows it. The program and the
// graphics kit never see this: they talk to the PC, and the PC calls its host.

#include <cstdint>
#include <string_view>

namespace pc {

enum class VideoMode : std::uint8_t {
  startupText,  // the display the program was started from (the user's terminal)
  console,      // 640x480, 16 colours, used as an 80x30 text grid of 8x16 cells
  mode13h,      // 320x200, 256 colours
  text3,        // 80x25 text
};

class HostLink {
 public:
  virtual ~HostLink() = default;

  // Whether this host can show the mode at all; the PC refuses a mode switch otherwise.
  virtual bool supports(VideoMode mode) const = 0;

  // Handle pending events without blocking. May raise pc::PowerOff (via Machine).
  virtual void pump() = 0;
  // Sleep until an input event (a key press, text, a close) has arrived and been handled.
  virtual void waitForInput() = 0;

  // Screen memory or the text grid changed, and time passes: where a host presents a frame
  // when one is due, or paces itself to spread an announced run of updates.
  virtual void displayChanged() = 0;
  // Called just before and just after the display mode changes.
  virtual void modeChanging(VideoMode from, VideoMode to) = 0;
  virtual void modeChanged(VideoMode now) = 0;
  // A key wait (or a key read) begins: present now.
  virtual void keyWaitBegins() = 0;
  // The program is about to make `count` screen updates, which a pacing host spreads over
  // `buildTimeShare` of the build time (1 for all of it).
  virtual void expectUpdates(int count, double buildTimeShare) = 0;

  // Text printed while the start-up text mode is active, in code page 437 bytes.
  virtual void writeStartupText(std::string_view cp437) = 0;
  virtual void beep() = 0;

  // The program has returned to the system; not called by the PC. A host whose last screen
  // would vanish with it (a window with no terminal behind it) may hold it until seen.
  virtual void programReturned() {}
};

}  // namespace pc
