#pragma once
// The signals that concern a terminal beyond SIGINT and SIGTERM (which StopSignals takes):
// SIGHUP (the terminal hung up: end the run), SIGWINCH (it was resized: draw again) and
// SIGCONT (the process was stopped and continued: set the terminal up again). The handlers
// note the signal and wake a pipe, which the host polls beside its input.

namespace hosts {

struct TerminalEvents {
  bool hangup = false;
  bool resized = false;
  bool continued = false;
};

class TerminalSignals {
 public:
  // Only one may exist at a time; the handlers found before come back when it goes.
  TerminalSignals();
  ~TerminalSignals();
  TerminalSignals(const TerminalSignals&) = delete;
  TerminalSignals& operator=(const TerminalSignals&) = delete;

  int wakeFd() const;
  // What arrived since the last call, and forgets it.
  TerminalEvents take();
};

}  // namespace hosts
