#include "pc/machine.h"

#include <algorithm>

#include "pc/quiet_host.h"

namespace pc {
namespace {

// Defined above thePc so that it is constructed first; host_ points here when no host is attached
// and so is never null.
QuietHost nobody;

}  // namespace

Machine::Machine() : host_(&nobody) {}

void Machine::reset(const MachineConfig& config) {
  config_ = config;
  mode_ = VideoMode::startupText;
  screen_.fill(0);
  text_.resize(consoleColumns, consoleRows);
  text_.setCursorShape(CursorShape::underline);
  text_.setCursorVisible(true);
  keys_.clear();
  presses_ = 0;
  lineInput_ = false;
  reply_ = {};
  powerOff_ = false;
  ems_ = Ems(config.emsDriver, config.emsPages);
  mouseHandler_ = nullptr;
}

void Machine::attach(HostLink* host) { host_ = host ? host : &nobody; }

// No power check here: shutting down after a close still has to restore the display.
bool Machine::setMode(VideoMode mode) {
  if (!host_->supports(mode)) return false;
  host_->modeChanging(mode_, mode);
  mode_ = mode;
  switch (mode) {
    case VideoMode::console: text_.resize(consoleColumns, consoleRows); break;
    case VideoMode::text3: text_.resize(consoleColumns, text3Rows); break;
    case VideoMode::mode13h: screen_.fill(0); break;
    case VideoMode::startupText: break;
  }
  text_.setCursorShape(CursorShape::underline);
  host_->modeChanged(mode);
  return true;
}

void Machine::expectUpdates(int count, double buildTimeShare) { host_->expectUpdates(count, buildTimeShare); }

void Machine::print(std::string_view cp437) {
  if (mode_ == VideoMode::startupText) {
    host_->writeStartupText(cp437);
  } else if (mode_ != VideoMode::mode13h) {
    text_.write(cp437);
    screenChanged();
  }
}

void Machine::newLine() {
  if (mode_ == VideoMode::startupText) {
    host_->writeStartupText("\n");
  } else if (mode_ != VideoMode::mode13h) {
    text_.newLine();
    screenChanged();
  }
}

void Machine::keyPressed(std::optional<Keystroke> key) {
  ++presses_;
  if (key) keys_.push(*key);
}

void Machine::waitForInput() {
  checkPower();
  host_->waitForInput();
  checkPower();
}

Keystroke Machine::readKey() {
  for (;;) {
    checkPower();
    if (auto key = keys_.pop()) return *key;
    waitForInput();
  }
}

void Machine::waitForPress() {
  // Presses the host has seen but not yet passed on came before the wait.
  host_->pump();
  checkPower();
  const std::uint64_t before = presses_;
  host_->keyWaitBegins();
  while (presses_ == before) waitForInput();
}

Keystroke Machine::waitForKeystroke() {
  checkPower();
  host_->keyWaitBegins();
  return readKey();
}

void Machine::flushKeys() {
  // Keys the host holds but has not passed on yet were typed ahead too.
  host_->pump();
  keys_.clear();
}

void Machine::setLineInput(bool on) {
  lineInput_ = on;
  // Until describeReply is called, the host sees a text reply with room 0, not the previous
  // reply's values.
  reply_ = {};
}

std::optional<ReplyInEdit> Machine::replyInEdit() const {
  if (!lineInput_) return std::nullopt;
  return reply_;
}

void Machine::interrupt() {
  if (lineInput_) {
    // Ctrl+C discards what was typed ahead and arrives at once.
    keys_.clear();
    keyPressed(ctrlC);
  } else {
    requestPowerOff();
  }
}

void Machine::beep() { host_->beep(); }

void Machine::mouseEvent(const MouseState& state) {
  if (mouseHandler_) mouseHandler_(state);
}

Machine thePc;

}  // namespace pc
