#include "hosts/terminal/terminal_signals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <stdexcept>

namespace hosts {
namespace {

std::atomic<bool> hangupPending{false};
std::atomic<bool> resizePending{false};
std::atomic<bool> continuePending{false};
int wakeRead = -1;
int wakeWrite = -1;
struct sigaction previousHangup {};
struct sigaction previousResize {};
struct sigaction previousContinue {};

void onSignal(int number) {
  const int savedErrno = errno;
  if (number == SIGHUP) hangupPending.store(true);
  if (number == SIGWINCH) resizePending.store(true);
  if (number == SIGCONT) continuePending.store(true);
  const char byte = 1;
  [[maybe_unused]] const ssize_t written = write(wakeWrite, &byte, 1);
  errno = savedErrno;
}

}  // namespace

TerminalSignals::TerminalSignals() {
  int fds[2] = {-1, -1};
  if (pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) throw std::runtime_error("cannot create a pipe");
  wakeRead = fds[0];
  wakeWrite = fds[1];
  hangupPending = false;
  resizePending = false;
  continuePending = false;

  struct sigaction action {};
  action.sa_handler = onSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;
  sigaction(SIGHUP, &action, &previousHangup);
  action.sa_flags = SA_RESTART;  // a resize need not break off a write to the terminal
  sigaction(SIGWINCH, &action, &previousResize);
  sigaction(SIGCONT, &action, &previousContinue);
}

TerminalSignals::~TerminalSignals() {
  sigaction(SIGHUP, &previousHangup, nullptr);
  sigaction(SIGWINCH, &previousResize, nullptr);
  sigaction(SIGCONT, &previousContinue, nullptr);
  close(wakeRead);
  close(wakeWrite);
  wakeRead = wakeWrite = -1;
}

int TerminalSignals::wakeFd() const { return wakeRead; }

TerminalEvents TerminalSignals::take() {
  char drain[64];
  while (read(wakeRead, drain, sizeof drain) > 0) {
  }
  return TerminalEvents{hangupPending.exchange(false), resizePending.exchange(false),
                        continuePending.exchange(false)};
}

}  // namespace hosts
