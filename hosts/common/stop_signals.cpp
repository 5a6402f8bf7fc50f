#include "hosts/common/stop_signals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <stdexcept>

namespace hosts {
namespace {

std::atomic<bool> interruptPending{false};
std::atomic<bool> terminatePending{false};
int wakeRead = -1;
int wakeWrite = -1;
struct sigaction previousInterrupt {};
struct sigaction previousTerminate {};

void onSignal(int number) {
  const int savedErrno = errno;
  (number == SIGTERM ? terminatePending : interruptPending).store(true);
  const char byte = 1;
  // A full pipe already wakes the reader; nothing is lost by dropping the byte.
  [[maybe_unused]] const ssize_t written = write(wakeWrite, &byte, 1);
  errno = savedErrno;
}

}  // namespace

StopSignals::StopSignals() {
  int fds[2] = {-1, -1};
  if (pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) throw std::runtime_error("cannot create a pipe");
  wakeRead = fds[0];
  wakeWrite = fds[1];
  interruptPending = false;
  terminatePending = false;

  struct sigaction action {};
  action.sa_handler = onSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;  // no SA_RESTART: a blocking call must return to notice the signal
  sigaction(SIGINT, &action, &previousInterrupt);
  sigaction(SIGTERM, &action, &previousTerminate);
}

StopSignals::~StopSignals() {
  sigaction(SIGINT, &previousInterrupt, nullptr);
  sigaction(SIGTERM, &previousTerminate, nullptr);
  close(wakeRead);
  close(wakeWrite);
  wakeRead = wakeWrite = -1;
}

int StopSignals::wakeFd() const { return wakeRead; }

void StopSignals::drainWake() {
  char drain[64];
  while (read(wakeRead, drain, sizeof drain) > 0) {
  }
}

StopSignal StopSignals::take() {
  // Most calls come from the screen updates of the walk, tens of thousands a run: a look at
  // the notes must cost no system call. The pipe is drained only once something arrived.
  if (!terminatePending.load() && !interruptPending.load()) return StopSignal::none;
  drainWake();
  const bool terminate = terminatePending.exchange(false);
  const bool interrupt = interruptPending.exchange(false);
  if (terminate) return StopSignal::terminate;
  if (interrupt) return StopSignal::interrupt;
  return StopSignal::none;
}

}  // namespace hosts
