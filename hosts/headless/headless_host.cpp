#include "hosts/headless/headless_host.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <iostream>

#include "hosts/common/startup_text.h"
#include "hosts/headless/key_script.h"
#include "pc/machine.h"

namespace hosts {

HeadlessHost::HeadlessHost(HeadlessSettings settings) : HeadlessHost(std::move(settings), std::cout) {}

HeadlessHost::HeadlessHost(HeadlessSettings settings, std::ostream& output)
    : settings_(std::move(settings)), output_(output) {
  if (settings_.captureDir) capture_.emplace(*settings_.captureDir);
}

// The input is read in blocks; what was read but never taken goes back. Where the input
// cannot seek (a pipe, a terminal), lseek fails and those bytes stay read.
HeadlessHost::~HeadlessHost() {
  if (!pending_.empty()) lseek(settings_.inputFd, -static_cast<off_t>(pending_.size()), SEEK_CUR);
}

bool HeadlessHost::supports(pc::VideoMode mode) const {
  return settings_.canShowConsole || mode == pc::VideoMode::startupText;
}

bool HeadlessHost::handleSignals() { return signals_.deliverTo(pc::machine()); }

void HeadlessHost::pump() { handleSignals(); }

// The walk changes the display 32,100 times in a few milliseconds; a signal is still seen
// within microseconds when only every 256th change looks for one.
void HeadlessHost::displayChanged() {
  if (++changesSinceSignalCheck_ < signalCheckInterval) return;
  changesSinceSignalCheck_ = 0;
  handleSignals();
}

bool HeadlessHost::readMore() {
  for (;;) {
    pollfd fds[2] = {{settings_.inputFd, POLLIN, 0}, {signals_.wakeFd(), POLLIN, 0}};
    if (poll(fds, 2, -1) < 0) {
      if (errno == EINTR) return true;  // the caller looks at the signals
      return false;
    }
    if (fds[1].revents != 0) {
      signals_.drainWake();
      return true;
    }
    if (fds[0].revents == 0) continue;
    char buffer[256];
    const ssize_t got = read(settings_.inputFd, buffer, sizeof buffer);
    if (got > 0) {
      pending_.append(buffer, static_cast<std::size_t>(got));
      return true;
    }
    if (got < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) return true;
    return false;  // the end of the input, or an error reading it
  }
}

void HeadlessHost::waitForInput() {
  for (;;) {
    if (handleSignals()) return;
    if (!pending_.empty()) {
      if (const std::optional<ScriptedKey> key = decodeScriptedKey(pending_, inputEnded_)) {
        pending_.erase(0, key->length);
        pc::machine().keyPressed(key->keystroke);
        if (key->refused) pc::machine().beep();
        return;
      }
    } else if (inputEnded_) {
      // A script that has run out ends the run as a closed window does, so it never hangs.
      pc::machine().requestPowerOff();
      return;
    }
    if (!inputEnded_ && !readMore()) inputEnded_ = true;
  }
}

void HeadlessHost::capture() {
  if (capture_) capture_->snapshot(pc::machine());
}

void HeadlessHost::modeChanging(pc::VideoMode, pc::VideoMode) { capture(); }

void HeadlessHost::keyWaitBegins() {
  capture();
  handleSignals();
}

void HeadlessHost::writeStartupText(std::string_view cp437) {
  output_ << startupTextToUtf8(cp437) << std::flush;
}

}  // namespace hosts
