#pragma once
// The PC that the program and the graphics kit run on: video state and screen memory, the
// keyboard, the EMS pool, the processor, the mouse and the joystick. It is shown and fed by
// a host, which gets time only through the HostLink hook, from inside the PC's own calls.

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

#include "pc/ems.h"
#include "pc/host_link.h"
#include "pc/keyboard.h"
#include "pc/palette.h"
#include "pc/text_grid.h"

namespace pc {

struct MachineConfig {
  bool emsDriver = true;
  int emsPages = Ems::defaultPages;
  int processor = 386;  // 86, 186, 286, 386, 486...
  bool joystick = false;
};

// Raised out of a PC call when the run must end at once: the window was closed, a signal
// arrived, or a script of keys ran out. The program catches it to run its end step.
struct PowerOff {};

// The reply that line input is editing, for a host that offers more than keys: a dropped
// file's name goes only into a file name, and only if the reply has room for all of it.
enum class ReplyKind : std::uint8_t { text, fileName };
struct ReplyInEdit {
  ReplyKind kind = ReplyKind::text;
  std::size_t room = 0;  // characters the reply can still take
};

struct MouseState {
  int x = 0;
  int y = 0;
  std::uint8_t buttons = 0;
};

class Machine {
 public:
  static constexpr int screenBytes = 65536;
  // Mode 13h keeps its pixels at the start of screen memory, one byte each, row by row.
  static constexpr int mode13hWidth = 320;
  static constexpr int mode13hHeight = 200;
  static constexpr int mode13hBytes = mode13hWidth * mode13hHeight;
  static constexpr int consoleColumns = 80;
  static constexpr int consoleRows = 30;
  static constexpr int text3Rows = 25;

  Machine();

  // A fresh PC, as after a cold boot. The host stays attached.
  void reset(const MachineConfig& config = {});
  const MachineConfig& config() const { return config_; }
  void attach(HostLink* host);  // nullptr: a PC that nobody watches
  HostLink& host() { return *host_; }

  // --- Video -----------------------------------------------------------------------------
  VideoMode mode() const { return mode_; }
  // Like the video BIOS: the new mode starts cleared, cursor at the top left. False, with the
  // mode unchanged, when the host cannot show that mode.
  bool setMode(VideoMode mode);
  std::uint8_t* screen() { return screen_.data(); }
  const std::uint8_t* screen() const { return screen_.data(); }
  const Palette& palette() const { return defaultVgaPalette(); }
  TextGrid& text() { return text_; }
  const TextGrid& text() const { return text_; }
  // Screen memory or the text grid changed: the host is told, and time passes for it there.
  void screenChanged() {
    host_->displayChanged();
    checkPower();
  }
  // The program is about to make `count` screen updates (see HostLink::expectUpdates).
  void expectUpdates(int count, double buildTimeShare);
  // Teletype output at the cursor; in the start-up text mode it goes to the host's terminal.
  void print(std::string_view cp437);
  void newLine();

  // --- Keyboard --------------------------------------------------------------------------
  // Host side: a press of any key (modifiers and repeats too), and its keystroke if it has one.
  void keyPressed(std::optional<Keystroke> key);
  std::uint64_t pressCount() const { return presses_; }
  KeyQueue& keys() { return keys_; }
  // Program side.
  Keystroke readKey();  // the next keystroke, sleeping until there is one
  void flushKeys();
  void waitForPress();           // until a key is pressed after now; reads nothing
  Keystroke waitForKeystroke();  // a key wait that takes the key (shown to the host as one)
  // While line input is on, an interrupt (SIGINT) arrives as Ctrl+C instead of ending the run.
  void setLineInput(bool on);
  // Program side, while line input is on: what the reply is and how much more it takes.
  void describeReply(const ReplyInEdit& reply) { reply_ = reply; }
  // Host side: the reply being edited, nothing while line input is off.
  std::optional<ReplyInEdit> replyInEdit() const;
  void beep();

  // --- Ending ----------------------------------------------------------------------------
  // Host side: end the run at once; the next PC call raises PowerOff.
  void requestPowerOff() { powerOff_ = true; }
  void interrupt();
  bool powerOffRequested() const { return powerOff_; }

  // --- EMS, processor, mouse, joystick ---------------------------------------------------
  Ems& ems() { return ems_; }
  int processor() const { return config_.processor; }
  bool joystickPresent() const { return config_.joystick; }
  using MouseHandler = std::function<void(const MouseState&)>;
  void setMouseHandler(MouseHandler handler) { mouseHandler_ = std::move(handler); }
  bool hasMouseHandler() const { return static_cast<bool>(mouseHandler_); }
  void mouseEvent(const MouseState& state);  // host side

 private:
  void checkPower() const {
    if (powerOff_) throw PowerOff{};
  }
  void waitForInput();

  MachineConfig config_;
  HostLink* host_;
  VideoMode mode_ = VideoMode::startupText;
  std::array<std::uint8_t, screenBytes> screen_{};
  TextGrid text_{consoleColumns, consoleRows};
  KeyQueue keys_;
  std::uint64_t presses_ = 0;
  bool lineInput_ = false;
  ReplyInEdit reply_;
  bool powerOff_ = false;
  Ems ems_;
  MouseHandler mouseHandler_;
};

// The one PC of this process.
extern Machine thePc;
inline Machine& machine() { return thePc; }

}  // namespace pc
