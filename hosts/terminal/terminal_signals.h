#pragma once
// The signals that concern a terminal beyond SIGINT and SIGTERM (which StopSignals takes):
// SIGHUP (the terminal hung up: end the run), SIGWINCH (it was resized: draw again),
// SIGTSTP (Ctrl+Z or a stop request: put the terminal back, then stop) and SIGCONT (the
// process was stopped and continued: set the terminal up again).

#include "hosts/common/signal_notes.h"

namespace hosts {

struct TerminalEvents {
  bool hangup = false;
  bool resized = false;
  // A stop request that no continue came after. One that did was already carried out by
  // some other stop (SIGTTOU, SIGSTOP): stopping again would wait for a second continue that
  // may never come, as when the shell continues only the process's parent.
  bool suspended = false;
  bool continued = false;  // before the stop request, if both came
};

class TerminalSignals {
 public:
  // The handlers found before come back when this goes. Where SIGTSTP was ignored (a shell
  // without job control), it stays ignored.
  TerminalSignals();

  int wakeFd() const { return notes_.wakeFd(); }
  // What arrived since the last call, and forgets it; no system call while nothing came.
  TerminalEvents take();
  // Stops the process as SIGTSTP does by default, and returns once it is continued; the
  // continue that ends this stop is taken with it. Where one came since the last take, it
  // does not stop at all.
  void stop() const;

 private:
  static bool jobControl();
  bool jobControl_;
  SignalNotes notes_;
};

}  // namespace hosts
