#pragma once
// The PC's display drawn in the terminal itself, for use over SSH and in tmux. The start-up
// text mode is the terminal as it was; the console and text mode 3 are drawn on the
// alternate screen as text, the 320x200 mode in the best form the terminal offers: kitty's
// graphics protocol, else sixel graphics, else braille. Every screen is in the PC's own
// colours. Keys come from the terminal in raw mode; Ctrl+Z suspends as in any full-screen
// program.
//
// A key wait counts a key press without taking it from the keyboard: the host reads the
// terminal's bytes into a buffer of its own, which the next read of the keyboard takes
// first, so that the wait sleeps until a newer byte comes. The bytes no read has taken when
// the run ends go back to the terminal's input queue, so that the keys that ended the
// program's last waits reach the shell afterwards, as they reached the DOS prompt; of
// those, only the ones that type a character.

#include <chrono>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "hosts/common/capture.h"
#include "hosts/common/frame_pacer.h"
#include "hosts/common/options.h"
#include "hosts/common/stop_signals.h"
#include "hosts/terminal/key_parser.h"
#include "hosts/terminal/pc_colours.h"
#include "hosts/terminal/screen_writer.h"
#include "hosts/terminal/startup_query.h"
#include "hosts/terminal/terminal_modes.h"
#include "hosts/terminal/terminal_signals.h"
#include "pc/host_link.h"

namespace hosts {

class TerminalHost final : public pc::HostLink {
 public:
  // nullptr unless standard input and output are both a terminal that can address its
  // cursor. SIGINT, SIGTERM, SIGHUP, SIGWINCH, SIGTSTP, SIGCONT and the signals that end
  // the process (fatal_signals.h) are this host's until it goes.
  static std::unique_ptr<TerminalHost> open(const HostOptions& options);
  ~TerminalHost() override;
  TerminalHost(const TerminalHost&) = delete;
  TerminalHost& operator=(const TerminalHost&) = delete;

  bool supports(pc::VideoMode mode) const override;
  void pump() override;
  void waitForInput() override;
  void displayChanged() override;
  void modeChanging(pc::VideoMode from, pc::VideoMode to) override;
  void modeChanged(pc::VideoMode now) override;
  void keyWaitBegins() override;
  void expectUpdates(int count, double buildTimeShare) override;
  void writeStartupText(std::string_view cp437) override;
  void beep() override;

 private:
  using Clock = FramePacer::Clock;

  explicit TerminalHost(const HostOptions& options);

  // Set-up: raw input, and what the terminal draws, by one bounded query.
  void start();
  void queryTerminal();
  void askLimitsAgain();
  // Sends a query that ends with DA1 and reads the replies until DA1's or the bound; keys
  // that come meanwhile go to input_.
  StartupReplies ask(const std::string& query);
  void readTerminalSize();

  // Signals and the terminal's own events; a resize or a continue clears and redraws.
  void takeSignals();
  // Ctrl+Z or SIGTSTP: the terminal as it was, stopped until SIGCONT, then drawn again.
  void suspend();
  void clearScreen();
  void endRun();

  // Input (terminal_input.cpp).
  void waitForNewPress();
  void readKeys();
  // Keys go to a backlog first and into the PC's queue only as it has room, so that pasted
  // text is typed in full rather than cut at the queue's 15 keys.
  void deliver(const std::vector<TerminalKey>& keys);
  void feedBacklog();
  // Moves what the terminal's input queue holds now into input_, without waiting; false if
  // the terminal cannot be read.
  bool takeQueuedInput();
  // After poll() gave the terminal `revents`: what it has, appended to `bytes`. False, with
  // the run ended, once it has hung up or cannot be read.
  bool readReady(short revents, std::string& bytes);
  void sleepUntil(Clock::time_point until);
  // At the end, while still raw so that nothing given back is echoed: of the keys in input_
  // and in the terminal's input queue, only those that type a character stay for the shell.
  void leaveOnlyTypingKeysQueued();

  // Output (terminal_display.cpp).
  void present();
  void presentIfDue();
  void presentText(std::string& out);
  void presentBraille(std::string& out);
  void presentSixel(std::string& out, int scale);
  void presentKitty(std::string& out, int scale);
  void drawBlankCells(std::string& out);
  int sixelScale() const;
  int kittyScale() const;
  // Takes the kitty image off the screen, if one is shown: with what `out` draws next, or
  // at once.
  void removePicture(std::string& out);
  void removePictureNow();

  HostOptions options_;
  int inputFd_ = 0;
  int outputFd_ = 1;
  TerminalModes modes_;
  std::unique_ptr<StopSignals> stopSignals_;
  std::unique_ptr<TerminalSignals> terminalSignals_;
  std::unique_ptr<Capture> capture_;
  FramePacer pacer_;

  // The terminal.
  int columns_ = 80;
  int rows_ = 24;
  int widthPixels_ = 0;  // 0 where the terminal does not say
  int heightPixels_ = 0;
  StartupReplies replies_;
  ColourDepth colourDepth_ = ColourDepth::cube;
  bool insideTmux_ = false;  // TMUX names the server this host draws through
  bool gone_ = false;        // hung up: nothing can be read or shown any more

  // The display.
  bool showing_ = false;  // on the alternate screen, in one of the PC's own modes
  bool dirty_ = true;
  ScreenWriter writer_;
  std::vector<std::uint8_t> sixelShown_;  // the 320x200 screen as last drawn in sixel
  std::vector<std::uint8_t> kittyShown_;  // and in kitty's protocol, at kittyShownScale_
  int kittyShownScale_ = 0;
  bool kittyImage_ = false;  // the terminal holds the image

  // The keyboard.
  TerminalKeyParser parser_;
  // Bytes read from the terminal that no read of the keyboard has taken yet: keys that came
  // with a query's replies, and the keys a key wait counted. Ahead of the terminal's queue.
  std::string input_;
  std::deque<TerminalKey> backlog_;
  bool pressWait_ = false;           // a key wait began and has not yet counted its press
  std::size_t heldBeforeWait_ = 0;   // of input_, the bytes there when the wait began
  std::size_t typedAheadBytes_ = 0;  // of input_, to be dropped by the read after the wait
};

}  // namespace hosts
