#include "hosts/terminal/terminal_signals.h"

#include <signal.h>

namespace hosts {

// A hang-up must break off a blocking call; a resize or a continue need not.
TerminalSignals::TerminalSignals() : notes_({{SIGHUP, false}, {SIGWINCH, true}, {SIGCONT, true}}) {}

TerminalEvents TerminalSignals::take() {
  if (!notes_.anyNoted()) return {};
  return TerminalEvents{notes_.take(SIGHUP), notes_.take(SIGWINCH), notes_.take(SIGCONT)};
}

}  // namespace hosts
