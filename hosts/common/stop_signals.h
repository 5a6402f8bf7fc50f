#pragma once
// SIGINT and SIGTERM for the hosts that have no window system to turn them into events.

#include "hosts/common/signal_notes.h"
#include "pc/machine.h"

namespace hosts {

enum class StopSignal { none, interrupt, terminate };

class StopSignals {
 public:
  // Installs the handlers; the ones found before come back when this is destroyed.
  StopSignals();

  // Readable while a signal is pending; poll() it beside the input.
  int wakeFd() const { return notes_.wakeFd(); }
  void drainWake() { notes_.drainWake(); }
  // The most urgent signal that arrived since the last call (terminate before interrupt),
  // and forgets them. Costs no system call while nothing came: the walk asks at every block.
  StopSignal take();
  // Takes the signal and hands it to the PC: SIGTERM ends the run, SIGINT is the PC's
  // interrupt (Ctrl+C during line input, the end of the run otherwise). True if one came.
  bool deliverTo(pc::Machine& pc);

 private:
  SignalNotes notes_;
};

}  // namespace hosts
