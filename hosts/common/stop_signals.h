#pragma once
// SIGINT and SIGTERM for the hosts that have no window system to turn them into events.
// The handlers only note the signal and wake a pipe, so that a host sleeping in poll() on
// its input also wakes, with no race between checking the notes and going to sleep.

namespace hosts {

enum class StopSignal { none, interrupt, terminate };

class StopSignals {
 public:
  // Installs the handlers; the ones found before come back when this is destroyed. Only one
  // may exist at a time, as signal handlers are per process.
  StopSignals();
  ~StopSignals();
  StopSignals(const StopSignals&) = delete;
  StopSignals& operator=(const StopSignals&) = delete;

  // Readable while a signal is pending; poll() it beside the input.
  int wakeFd() const;
  // Empties the pipe; call it when poll() found the pipe readable, since a signal taken
  // just before its handler wrote the pipe leaves a byte behind.
  void drainWake();
  // The most urgent signal that arrived since the last call (terminate before interrupt),
  // and forgets them.
  StopSignal take();
};

}  // namespace hosts
