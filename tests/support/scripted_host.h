#pragma once
// A host that plays a script to the PC: each time the PC sleeps on input, the next step
// happens (a key pressed, a text typed, or any action: a signal, a close). Once the script
// has run out, a wait ends the run, as in the headless host, unless the host is told to
// answer every later wait with a key. It records what the PC tells it, so that tests and
// fuzzers can check it, and calls hooks at the moments they want to look.

#include <cstddef>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "pc/keyboard.h"
#include "pc/quiet_host.h"

namespace support {

class ScriptedHost final : public pc::QuietHost {
 public:
  // A host that presses `key` at every wait, however many come: a run never ends for
  // want of a key.
  static ScriptedHost answeringEveryWait(pc::Keystroke key);

  // --- The script ------------------------------------------------------------------------
  // A press of a key; std::nullopt is a key without a keystroke, such as Shift alone.
  ScriptedHost& press(std::optional<pc::Keystroke> key);
  // One press a character, in turn: '\n' as Enter, every other character with scan code 0.
  ScriptedHost& type(std::string_view text);
  // Anything else one wait may bring: an interrupt, a close, or nothing at all.
  ScriptedHost& then(std::function<void()> action);
  std::size_t stepsLeft() const { return script_.size(); }
  void clearScript() { script_.clear(); }

  // --- How it behaves --------------------------------------------------------------------
  // Presses the host holds but has not passed on; they go to the PC whenever the host is
  // pumped, as a window host hands on its events whenever it gets time.
  int heldPresses = 0;
  // A host that can show only the start-up display (a terminal too small for the console).
  bool startupTextOnly = false;

  // --- Hooks -----------------------------------------------------------------------------
  std::function<void()> onInputWait;      // at every wait for input, before its step
  std::function<void()> onKeyWait;        // as a key wait begins
  std::function<void()> onDisplayChange;  // whenever screen memory or the text grid changed

  // --- What it was told ------------------------------------------------------------------
  int inputWaits = 0;
  int keyWaits = 0;
  int displayChanges = 0;
  int beeps = 0;
  std::vector<pc::VideoMode> modesSeen;      // the mode of every change, as it begins
  std::vector<int> displayChangesAtKeyWait;  // displayChanges as each key wait began
  struct Announcement {
    int count = 0;
    double buildTimeShare = 0;
  };
  std::vector<Announcement> announced;            // every expectUpdates
  std::vector<int> displayChangesAtAnnouncement;  // displayChanges at each of them
  std::string startupText;                        // all text written to the start-up display

  bool supports(pc::VideoMode mode) const override;
  void pump() override;
  void waitForInput() override;
  void displayChanged() override;
  void modeChanging(pc::VideoMode from, pc::VideoMode to) override;
  void keyWaitBegins() override;
  void expectUpdates(int count, double buildTimeShare) override;
  void writeStartupText(std::string_view cp437) override;
  void beep() override;

 private:
  std::deque<std::function<void()>> script_;
  std::optional<pc::Keystroke> answer_;
};

}  // namespace support
