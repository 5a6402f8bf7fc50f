#include "hosts/common/signal_notes.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <stdexcept>

namespace hosts {
namespace {

constexpr int signalSlots = 65;  // signal numbers up to SIGRTMAX on Linux

// 0: not noted; else the arrival's place among all notes.
std::atomic<std::uint64_t> noted[signalSlots];
std::atomic<std::uint64_t> arrivals{0};
static_assert(std::atomic<std::uint64_t>::is_always_lock_free,
              "a signal handler may only use lock-free atomics");
std::atomic<int> wakeFor[signalSlots];
struct sigaction previous[signalSlots];

// The pipe is written before the note is made: whoever takes the note then drains the byte
// with it, so a readable pipe without a note lasts only while a handler is half-way.
void onSignal(int number) {
  const int savedErrno = errno;
  const char byte = 1;
  // A full pipe already wakes the reader; nothing is lost by dropping the byte.
  [[maybe_unused]] const ssize_t written = write(wakeFor[number].load(), &byte, 1);
  noted[number].store(arrivals.fetch_add(1) + 1);
  errno = savedErrno;
}

}  // namespace

SignalNotes::SignalNotes(std::initializer_list<Watched> watched) {
  if (watched.size() > static_cast<std::size_t>(maxWatched)) {
    throw std::logic_error("too many signals for one set of notes");
  }
  int fds[2] = {-1, -1};
  if (pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) throw std::runtime_error("cannot create a pipe");
  wakeRead_ = fds[0];
  wakeWrite_ = fds[1];
  for (const Watched& w : watched) {
    if (w.signal <= 0 || w.signal >= signalSlots) throw std::logic_error("no such signal");
    signals_[count_++] = w.signal;
    noted[w.signal].store(0);
    wakeFor[w.signal].store(wakeWrite_);
    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = w.restart ? SA_RESTART : 0;
    sigaction(w.signal, &action, &previous[w.signal]);
  }
}

SignalNotes::~SignalNotes() {
  for (int i = 0; i < count_; ++i) sigaction(signals_[i], &previous[signals_[i]], nullptr);
  close(wakeRead_);
  close(wakeWrite_);
}

void SignalNotes::drainWake() const {
  char drain[64];
  while (read(wakeRead_, drain, sizeof drain) > 0) {}
}

bool SignalNotes::anyNoted() const {
  for (int i = 0; i < count_; ++i) {
    if (noted[signals_[i]].load() != 0) return true;
  }
  return false;
}

std::uint64_t SignalNotes::takeArrival(int signal) const {
  if (noted[signal].load() == 0) return 0;
  drainWake();
  const std::uint64_t arrival = noted[signal].exchange(0);
  // The drain took the bytes of every signal: one that came since its own note was looked
  // at, and is still noted, must keep the pipe readable, or a poll() would sleep through it.
  if (anyNoted()) {
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = write(wakeWrite_, &byte, 1);
  }
  return arrival;
}

}  // namespace hosts
