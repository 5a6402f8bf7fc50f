// The terminal host's keyboard: key waits that count a press without taking it, and reads
// that turn the terminal's bytes into the PC's keystrokes.
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <string>

#include "hosts/terminal/key_arrival.h"
#include "hosts/terminal/shell_keys.h"
#include "hosts/terminal/terminal_host.h"
#include "pc/machine.h"

namespace hosts {
namespace {

// A lone ESC is the Escape key once nothing follows it for this long.
constexpr int escapeTimeoutMilliseconds = 40;
constexpr std::size_t readChunk = 4096;
// More than a shell's line holds; a terminal that keeps sending is not waited out.
constexpr std::size_t mostKeysForTheShell = 4096;
// A paste or terminal string still open after this much ends a key wait as a key does, so
// that what the wait holds never grows without end.
constexpr std::size_t longestHeldOpen = 4096;

bool hungUp(short revents) { return (revents & (POLLHUP | POLLERR | POLLNVAL)) != 0; }

}  // namespace

bool TerminalHost::takeQueuedInput() {
  int queued = 0;
  if (ioctl(inputFd_, FIONREAD, &queued) != 0) return false;
  // Only what is there now: a terminal that keeps sending is not waited out.
  auto left = static_cast<std::size_t>(std::max(queued, 0));
  while (left > 0) {
    char buffer[readChunk];
    const ssize_t got = read(inputFd_, buffer, std::min(sizeof buffer, left));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0 && errno == EAGAIN) return true;
    if (got <= 0) return false;
    input_.append(buffer, static_cast<std::size_t>(got));
    left -= std::min(left, static_cast<std::size_t>(got));
  }
  return true;
}

bool TerminalHost::readReady(short revents, std::string& bytes) {
  if ((revents & POLLIN) != 0) {
    char buffer[readChunk];
    const ssize_t got = read(inputFd_, buffer, sizeof buffer);
    if (got < 0 && (errno == EINTR || errno == EAGAIN)) return true;
    if (got > 0) {
      bytes.append(buffer, static_cast<std::size_t>(got));
      return true;
    }
  } else if (!hungUp(revents)) {
    return true;
  }
  endRun();
  return false;
}

void TerminalHost::waitForInput() {
  takeSignals();
  if (pc::machine().powerOffRequested()) return;
  if (gone_) {
    endRun();
    return;
  }
  if (dirty_ && showing_) present();
  if (pressWait_) {
    waitForNewPress();
  } else {
    readKeys();
  }
}

// The bytes of keys pressed before the wait are already in input_, so the terminal's queue
// holds only newer ones and poll() sleeps until one comes. The terminal's replies (to the
// query a resize asks again, or one come late) are no key press.
void TerminalHost::waitForNewPress() {
  bool settled = false;  // nothing more came within the escape timeout
  for (;;) {
    takeSignals();
    if (pc::machine().powerOffRequested()) return;
    if (dirty_ && showing_) present();
    const std::string_view fresh = std::string_view(input_).substr(heldBeforeWait_);
    KeyArrival arrival = keyArrivalIn(fresh, settled);
    if (arrival == KeyArrival::more && fresh.size() > longestHeldOpen) arrival = KeyArrival::key;
    if (arrival == KeyArrival::key) {
      // Its bytes stay for the next read of the keyboard.
      pressWait_ = false;
      typedAheadBytes_ = heldBeforeWait_;
      pc::machine().keyPressed(std::nullopt);
      return;
    }
    if (arrival == KeyArrival::nothing) input_.resize(heldBeforeWait_);  // replies: nobody's keys
    pollfd fds[3] = {
        {stopSignals_->wakeFd(), POLLIN, 0}, {terminalSignals_->wakeFd(), POLLIN, 0}, {inputFd_, POLLIN, 0}};
    const int ready = poll(fds, 3, arrival == KeyArrival::moreSoon ? escapeTimeoutMilliseconds : -1);
    settled = ready == 0;
    if (ready < 0) {
      if (errno == EINTR) continue;
      endRun();
      return;
    }
    if (!readReady(fds[2].revents, input_)) return;
  }
}

void TerminalHost::readKeys() {
  const std::uint64_t pressesBefore = pc::machine().pressCount();
  if (typedAheadBytes_ > 0) {
    // The read after a key wait takes the key that ended it: whatever was typed before the
    // wait is discarded, as the program discarded its own queue before waiting.
    input_.erase(0, std::min(input_.size(), typedAheadBytes_));
    typedAheadBytes_ = 0;
    parser_ = TerminalKeyParser{};
    backlog_.clear();
  }
  feedBacklog();
  for (;;) {
    takeSignals();
    if (!input_.empty()) {
      // Keys that came with the replies to a query, or that a key wait counted.
      const std::string bytes = std::move(input_);
      input_.clear();
      deliver(parser_.feed(bytes));
    }
    if (pc::machine().powerOffRequested() || pc::machine().pressCount() != pressesBefore) return;
    if (!backlog_.empty()) return;  // the PC's queue is full; it reads before more is fed
    if (dirty_ && showing_) present();
    pollfd fds[3] = {
        {inputFd_, POLLIN, 0}, {stopSignals_->wakeFd(), POLLIN, 0}, {terminalSignals_->wakeFd(), POLLIN, 0}};
    const int ready = poll(fds, 3, parser_.pending() ? escapeTimeoutMilliseconds : -1);
    if (ready < 0) {
      if (errno == EINTR) continue;
      endRun();
      return;
    }
    if (ready == 0) {
      deliver(parser_.flush());
      continue;
    }
    std::string bytes;
    if (!readReady(fds[0].revents, bytes)) return;
    if (!bytes.empty()) deliver(parser_.feed(bytes));
  }
}

void TerminalHost::deliver(const std::vector<TerminalKey>& keys) {
  for (const TerminalKey& key : keys) {
    if (key.keystroke == pc::ctrlC) {
      // Ctrl+C discards what was typed ahead and arrives at once, as a break does.
      backlog_.clear();
      pc::machine().keys().clear();
    }
    backlog_.push_back(key);
  }
  feedBacklog();
}

void TerminalHost::feedBacklog() {
  pc::Machine& pc = pc::machine();
  while (!backlog_.empty()) {
    const TerminalKey key = backlog_.front();
    if (key.keystroke && pc.keys().size() >= pc::KeyQueue::capacity) return;
    backlog_.pop_front();
    pc.keyPressed(key.keystroke);
    if (key.refused) beep();
  }
}

void TerminalHost::leaveOnlyTypingKeysQueued() {
  if (gone_ || !modes_.inForeground()) {  // reading from the background would stop the process
    input_.clear();
    return;
  }
  takeQueuedInput();
  if (input_.size() >= mostKeysForTheShell) {
    tcflush(inputFd_, TCIFLUSH);
    input_.resize(mostKeysForTheShell);
  }
  const std::string queued = std::move(input_);
  input_.clear();
  // Given back as the terminal would have sent them. A kernel that lets no program do that
  // (legacy_tiocsti off) keeps none: a key lost is better than a shell that closes.
  for (const char byte : keysForTheShell(queued)) {
    if (ioctl(inputFd_, TIOCSTI, &byte) != 0) break;
  }
}

void TerminalHost::sleepUntil(Clock::time_point until) {
  for (;;) {
    takeSignals();
    if (pc::machine().powerOffRequested()) return;
    const auto now = Clock::now();
    if (now >= until) return;
    const auto left = std::chrono::duration_cast<std::chrono::nanoseconds>(until - now);
    const timespec timeout{static_cast<time_t>(left.count() / 1000000000),
                           static_cast<long>(left.count() % 1000000000)};
    pollfd fds[2] = {{stopSignals_->wakeFd(), POLLIN, 0}, {terminalSignals_->wakeFd(), POLLIN, 0}};
    ppoll(fds, 2, &timeout, nullptr);
  }
}

}  // namespace hosts
