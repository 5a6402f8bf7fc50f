#include "hosts/terminal/fatal_signals.h"

#include <signal.h>

#include <array>
#include <cstddef>

namespace hosts {
namespace {

constexpr int crashSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
// Those of the rest whose default action ends the process; the real-time ones follow.
constexpr int otherEndingSignals[] = {SIGQUIT, SIGTRAP, SIGUSR1,   SIGUSR2, SIGPIPE, SIGALRM, SIGSTKFLT,
                                      SIGXCPU, SIGXFSZ, SIGVTALRM, SIGPROF, SIGPOLL, SIGPWR,  SIGSYS};

constexpr int signalSlots = 65;  // signal numbers up to SIGRTMAX on Linux

struct Installed {
  bool installed = false;
  void (*restore)() = nullptr;
  std::array<bool, signalSlots> taken{};
  std::array<struct sigaction, signalSlots> before{};
};

Installed handlers;

// The handler was reset to the default on entry and its signal is blocked until it returns,
// so the signal raised again ends the process then; a fault's instruction faults once more.
void restoreAndEnd(int signal) {
  if (handlers.restore) handlers.restore();
  raise(signal);
}

void take(int signal, bool onlyFromDefault) {
  struct sigaction found = {};
  if (sigaction(signal, nullptr, &found) != 0) return;
  if (onlyFromDefault && found.sa_handler != SIG_DFL) return;
  struct sigaction action = {};
  action.sa_handler = restoreAndEnd;
  sigemptyset(&action.sa_mask);
  sigaddset(&action.sa_mask, SIGTTOU);
  action.sa_flags = SA_RESETHAND;
  if (sigaction(signal, &action, &handlers.before[signal]) == 0) handlers.taken[signal] = true;
}

}  // namespace

void installFatalSignalHandlers(void (*restore)()) {
  if (handlers.installed) return;
  handlers.restore = restore;
  for (const int signal : crashSignals) take(signal, false);
  for (const int signal : otherEndingSignals) take(signal, true);
  for (int signal = SIGRTMIN; signal <= SIGRTMAX && signal < signalSlots; ++signal) take(signal, true);
  handlers.installed = true;
}

void removeFatalSignalHandlers() {
  if (!handlers.installed) return;
  for (int signal = 1; signal < signalSlots; ++signal) {
    if (handlers.taken[signal]) sigaction(signal, &handlers.before[signal], nullptr);
    handlers.taken[signal] = false;
  }
  handlers.installed = false;
}

}  // namespace hosts
