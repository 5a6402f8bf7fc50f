/*
 * Raises real signals in the test process and checks what the notes then say: which are noted,
 * which came last, and whether the wake descriptor is readable. A test builds its object before
 * raising anything, because the default action of these signals would end the process. raise()
 * returns only once the handler has run, so the checks can follow without waiting.
 */
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>

#include <cstdint>

#include "hosts/common/signal_notes.h"
#include "hosts/common/stop_signals.h"

namespace {

// The zero timeout makes poll() report the present state without blocking, and nothing is read, so
// asking leaves the pipe as it was.
bool wakeReadable(int fd) {
  pollfd p{fd, POLLIN, 0};
  return poll(&p, 1, 0) == 1 && (p.revents & POLLIN) != 0;
}

TEST(SignalNotes, note_a_signal_wake_the_pipe_and_forget_it_once_taken) {
  hosts::SignalNotes notes({{SIGUSR1, false}, {SIGUSR2, true}});
  EXPECT_FALSE(notes.anyNoted());
  raise(SIGUSR2);
  EXPECT_TRUE(notes.anyNoted());
  EXPECT_TRUE(wakeReadable(notes.wakeFd()));
  EXPECT_FALSE(notes.take(SIGUSR1));
  EXPECT_TRUE(notes.take(SIGUSR2));
  EXPECT_FALSE(notes.take(SIGUSR2));
  EXPECT_FALSE(notes.anyNoted());
  EXPECT_FALSE(wakeReadable(notes.wakeFd())) << "the pipe was left readable with nothing noted";
}

TEST(SignalNotes, tell_which_of_two_signals_came_last) {
  hosts::SignalNotes notes({{SIGUSR1, false}, {SIGUSR2, false}});
  raise(SIGUSR2);
  raise(SIGUSR1);
  raise(SIGUSR2);
  // SIGUSR2 was raised first and third, so its number passes that of SIGUSR1 only if the repeat
  // replaces its earlier arrival.
  const std::uint64_t first = notes.takeArrival(SIGUSR1);
  const std::uint64_t last = notes.takeArrival(SIGUSR2);
  EXPECT_GT(first, 0u);
  EXPECT_GT(last, first) << "the second SIGUSR2 came after SIGUSR1";
  EXPECT_EQ(notes.takeArrival(SIGUSR2), 0u);
}

// A signal that comes after the host looked for its note, while another note is taken, must
// still wake the poll() the host goes to sleep in next.
TEST(SignalNotes, keep_the_pipe_readable_while_a_signal_taking_another_left_is_noted) {
  hosts::SignalNotes notes({{SIGUSR1, false}, {SIGUSR2, false}});
  raise(SIGUSR1);
  EXPECT_FALSE(notes.take(SIGUSR2));  // looked for before it came
  raise(SIGUSR2);
  EXPECT_TRUE(notes.take(SIGUSR1));
  EXPECT_TRUE(wakeReadable(notes.wakeFd())) << "SIGUSR2 is noted, but nothing would wake for it";
  EXPECT_TRUE(notes.take(SIGUSR2));
  EXPECT_FALSE(wakeReadable(notes.wakeFd()));
}

TEST(SignalNotes, give_the_handlers_found_before_back) {
  struct sigaction before = {};
  sigaction(SIGUSR1, nullptr, &before);
  { hosts::SignalNotes notes({{SIGUSR1, false}}); }
  // The braces have already ended the life of the notes, so this reads what their destructor left
  // installed.
  struct sigaction after = {};
  sigaction(SIGUSR1, nullptr, &after);
  EXPECT_EQ(after.sa_handler, before.sa_handler);
}

TEST(StopSignals, puts_terminate_before_interrupt) {
  hosts::StopSignals signals;
  EXPECT_EQ(signals.take(), hosts::StopSignal::none);
  // By order of arrival SIGINT would win here, so the answer below must come from rank.
  raise(SIGINT);
  raise(SIGTERM);
  EXPECT_EQ(signals.take(), hosts::StopSignal::terminate);
  EXPECT_EQ(signals.take(), hosts::StopSignal::none) << "both were forgotten together";
}

}  // namespace
