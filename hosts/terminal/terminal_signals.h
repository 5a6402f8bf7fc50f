#pragma once
// The signals that concern a terminal beyond SIGINT and SIGTERM (which StopSignals takes):
// SIGHUP (the terminal hung up: end the run), SIGWINCH (it was resized: draw again) and
// SIGCONT (the process was stopped and continued: set the terminal up again).

#include "hosts/common/signal_notes.h"

namespace hosts {

struct TerminalEvents {
  bool hangup = false;
  bool resized = false;
  bool continued = false;
};

class TerminalSignals {
 public:
  // The handlers found before come back when this goes.
  TerminalSignals();

  int wakeFd() const { return notes_.wakeFd(); }
  // What arrived since the last call, and forgets it; no system call while nothing came.
  TerminalEvents take();

 private:
  SignalNotes notes_;
};

}  // namespace hosts
