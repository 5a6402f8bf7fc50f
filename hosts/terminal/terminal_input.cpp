// The terminal host's keyboard: key waits that count a press without reading it, and reads
// that turn the terminal's bytes into the PC's keystrokes.
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <string>

#include "hosts/terminal/shell_keys.h"
#include "hosts/terminal/terminal_host.h"
#include "pc/machine.h"

namespace hosts {
namespace {

// A lone ESC is the Escape key once nothing follows it for this long.
constexpr int escapeTimeoutMilliseconds = 40;
// While older keys wait unread in the input queue, poll() cannot sleep until a new one
// comes, so the queue's length is looked at this often instead.
constexpr int queueCheckMilliseconds = 20;
constexpr std::size_t readChunk = 4096;
// More than a shell's line holds; a terminal that keeps sending is not waited out.
constexpr std::size_t mostKeysForTheShell = 4096;

bool hungUp(short revents) { return (revents & (POLLHUP | POLLERR | POLLNVAL)) != 0; }

}  // namespace

int TerminalHost::pendingInputBytes() const {
  int pending = 0;
  if (ioctl(inputFd_, FIONREAD, &pending) != 0) return -1;
  return pending + static_cast<int>(unread_.size());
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

void TerminalHost::waitForNewPress() {
  for (;;) {
    takeSignals();
    if (pc::machine().powerOffRequested()) return;
    if (dirty_ && showing_) present();
    const int pending = pendingInputBytes();
    if (pending < 0) {
      endRun();
      return;
    }
    if (pending > bytesBeforeWait_) {
      // A key came after the wait began. Its bytes stay where they are.
      pressWait_ = false;
      typedAheadBytes_ = bytesBeforeWait_;
      pc::machine().keyPressed(std::nullopt);
      return;
    }
    bytesBeforeWait_ = pending;  // fewer only if something else read the terminal
    pollfd fds[3] = {
        {stopSignals_->wakeFd(), POLLIN, 0}, {terminalSignals_->wakeFd(), POLLIN, 0}, {inputFd_, POLLIN, 0}};
    const nfds_t count = pending == 0 ? 3 : 2;
    const int ready = poll(fds, count, pending == 0 ? -1 : queueCheckMilliseconds);
    if (ready < 0 && errno != EINTR) {
      endRun();
      return;
    }
    if (count == 3 && hungUp(fds[2].revents) && (fds[2].revents & POLLIN) == 0) {
      endRun();
      return;
    }
  }
}

void TerminalHost::readKeys() {
  const std::uint64_t pressesBefore = pc::machine().pressCount();
  if (typedAheadBytes_ > 0) {
    // The read after a key wait takes the key that ended it: whatever was typed before the
    // wait is discarded, as the program discarded its own queue before waiting.
    const auto dropped = std::min(unread_.size(), static_cast<std::size_t>(typedAheadBytes_));
    unread_.erase(0, dropped);
    typedAheadBytes_ -= static_cast<int>(dropped);
    parser_ = TerminalKeyParser{};
    backlog_.clear();
  }
  feedBacklog();
  for (;;) {
    takeSignals();
    if (!unread_.empty()) {
      // Keys that came with the replies to a query, at the start or after a resize.
      const std::string bytes = std::move(unread_);
      unread_.clear();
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
    if ((fds[0].revents & POLLIN) != 0) {
      char buffer[readChunk];
      const ssize_t got = read(inputFd_, buffer, sizeof buffer);
      if (got < 0 && (errno == EINTR || errno == EAGAIN)) continue;
      if (got <= 0) {
        endRun();
        return;
      }
      std::string_view bytes(buffer, static_cast<std::size_t>(got));
      const auto dropped = std::min(bytes.size(), static_cast<std::size_t>(typedAheadBytes_));
      bytes.remove_prefix(dropped);
      typedAheadBytes_ -= static_cast<int>(dropped);
      deliver(parser_.feed(bytes));
    } else if (hungUp(fds[0].revents)) {
      endRun();
      return;
    }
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
  if (gone_ || !modes_.inForeground()) return;  // reading from the background would stop the process
  std::string queued;
  for (int pending = pendingInputBytes(); pending > 0 && queued.size() < mostKeysForTheShell;
       pending = pendingInputBytes()) {
    char buffer[readChunk];
    const ssize_t got = read(inputFd_, buffer, std::min(sizeof buffer, static_cast<std::size_t>(pending)));
    if (got <= 0) break;
    queued.append(buffer, static_cast<std::size_t>(got));
  }
  if (queued.size() >= mostKeysForTheShell) tcflush(inputFd_, TCIFLUSH);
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
