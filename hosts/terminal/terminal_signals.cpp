#include "hosts/terminal/terminal_signals.h"

#include <signal.h>

#include <cstdint>

namespace hosts {

bool TerminalSignals::jobControl() {
  struct sigaction current = {};
  sigaction(SIGTSTP, nullptr, &current);
  return current.sa_handler != SIG_IGN;
}

// A hang-up and a stop must break off a blocking call; a resize or a continue need not.
TerminalSignals::TerminalSignals()
    : jobControl_(jobControl()),
      notes_({{SIGHUP, false}, {SIGWINCH, true}, {SIGTSTP, false}, {SIGCONT, true}}) {}

TerminalEvents TerminalSignals::take() {
  if (!notes_.anyNoted()) return {};
  const std::uint64_t stopAt = notes_.takeArrival(SIGTSTP);
  const std::uint64_t continueAt = notes_.takeArrival(SIGCONT);
  return TerminalEvents{notes_.take(SIGHUP), notes_.take(SIGWINCH), jobControl_ && stopAt > continueAt,
                        continueAt != 0};
}

void TerminalSignals::stop() const {
  if (!jobControl_) return;
  // Continued since the stop request was taken (the shell's fg came first): stopping now would
  // wait for a continue that has already come.
  if (notes_.take(SIGCONT)) return;
  struct sigaction byDefault = {};
  byDefault.sa_handler = SIG_DFL;
  sigemptyset(&byDefault.sa_mask);
  struct sigaction noting = {};
  sigaction(SIGTSTP, &byDefault, &noting);
  // Not blocked here, so the process stops inside raise() until SIGCONT.
  raise(SIGTSTP);
  sigaction(SIGTSTP, &noting, nullptr);
  notes_.take(SIGCONT);
}

}  // namespace hosts
