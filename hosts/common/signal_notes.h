#pragma once
// Signal handlers that only note which signal came and wake a pipe, so that a host sleeping
// in poll() on its input wakes too, with no race between looking at the notes and going to
// sleep. The handlers found before come back when the notes go.

#include <cstdint>
#include <initializer_list>

namespace hosts {

class SignalNotes {
 public:
  struct Watched {
    int signal = 0;
    bool restart = false;  // SA_RESTART: the signal need not break off a blocking call
  };

  // Each signal may be watched by one SignalNotes at a time.
  explicit SignalNotes(std::initializer_list<Watched> watched);
  ~SignalNotes();
  SignalNotes(const SignalNotes&) = delete;
  SignalNotes& operator=(const SignalNotes&) = delete;

  // Readable once a watched signal has come; poll() it beside the input.
  int wakeFd() const { return wakeRead_; }
  // Empties the pipe; take() does it whenever it finds a note.
  void drainWake() const;
  // Whether any watched signal is noted; no system call, so cheap enough for every update.
  bool anyNoted() const;
  // Whether the signal came since the last take; forgets it.
  bool take(int signal) const { return takeArrival(signal) != 0; }
  // When the signal last came since the last take, as a count that grows with every signal
  // noted, so that two signals tell which came last; 0 if it did not come. Forgets it.
  std::uint64_t takeArrival(int signal) const;

 private:
  static constexpr int maxWatched = 4;
  int signals_[maxWatched] = {};
  int count_ = 0;
  int wakeRead_ = -1;
  int wakeWrite_ = -1;
};

}  // namespace hosts
