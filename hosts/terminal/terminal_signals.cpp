#include "hosts/terminal/terminal_signals.h"

#include <signal.h>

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
  return TerminalEvents{notes_.take(SIGHUP), notes_.take(SIGWINCH), notes_.take(SIGTSTP) && jobControl_,
                        notes_.take(SIGCONT)};
}

void TerminalSignals::stop() const {
  if (!jobControl_) return;
  struct sigaction byDefault = {};
  byDefault.sa_handler = SIG_DFL;
  sigemptyset(&byDefault.sa_mask);
  struct sigaction noting = {};
  sigaction(SIGTSTP, &byDefault, &noting);
  // Not blocked here, so the process stops inside raise() until SIGCONT.
  raise(SIGTSTP);
  sigaction(SIGTSTP, &noting, nullptr);
}

}  // namespace hosts
