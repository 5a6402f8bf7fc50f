/*
 * Feeds scripted input to the PC and records what the PC reports. press and type both queue their
 * keys through then, and each waitForInput runs the hook, hands over held presses and takes one
 * step from the queue. With the queue empty it presses the standing answer key, or requests
 * power-off if there is none.
 */
#include "support/scripted_host.h"

#include "pc/machine.h"

namespace support {

ScriptedHost ScriptedHost::answeringEveryWait(pc::Keystroke key) {
  ScriptedHost host;
  host.answer_ = key;
  return host;
}

ScriptedHost& ScriptedHost::press(std::optional<pc::Keystroke> key) {
  return then([key] { pc::machine().keyPressed(key); });
}

ScriptedHost& ScriptedHost::type(std::string_view text) {
  for (const char c : text) {
    const auto code = static_cast<std::uint8_t>(c);
    press(c == '\n' ? pc::enterKey : pc::Keystroke{code, 0});
  }
  return *this;
}

ScriptedHost& ScriptedHost::then(std::function<void()> action) {
  script_.push_back(std::move(action));
  return *this;
}

bool ScriptedHost::supports(pc::VideoMode mode) const {
  return !startupTextOnly || mode == pc::VideoMode::startupText;
}

void ScriptedHost::pump() {
  for (; heldPresses > 0; --heldPresses) pc::machine().keyPressed(pc::Keystroke{'h', 0x23});
}

void ScriptedHost::waitForInput() {
  ++inputWaits;
  if (onInputWait) onInputWait();
  pump();
  if (!script_.empty()) {
    // Taken off the queue before it runs, so a step may itself add steps or clear the script
    // without destroying the function being executed.
    const std::function<void()> step = std::move(script_.front());
    script_.pop_front();
    step();
  } else if (answer_) {
    pc::machine().keyPressed(*answer_);
  } else {
    pc::machine().requestPowerOff();
  }
}

void ScriptedHost::displayChanged() {
  ++displayChanges;
  if (onDisplayChange) onDisplayChange();
}

void ScriptedHost::modeChanging(pc::VideoMode, pc::VideoMode to) { modesSeen.push_back(to); }

void ScriptedHost::keyWaitBegins() {
  ++keyWaits;
  // Pairs with keyWaits: entry n holds the display changes counted before key wait n, from 0.
  displayChangesAtKeyWait.push_back(displayChanges);
  if (onKeyWait) onKeyWait();
  pump();
}

void ScriptedHost::expectUpdates(int count, double buildTimeShare) {
  announced.push_back({count, buildTimeShare});
  displayChangesAtAnnouncement.push_back(displayChanges);
}

void ScriptedHost::writeStartupText(std::string_view cp437) { startupText += cp437; }

void ScriptedHost::beep() { ++beeps; }

}  // namespace support
