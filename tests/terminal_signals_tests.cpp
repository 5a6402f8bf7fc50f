/*
 * Raises stop and continue signals in the test's own process and checks what take() reports, which
 * depends on their order.
 */
#include "hosts/terminal/terminal_signals.h"

#include <gtest/gtest.h>
#include <signal.h>

namespace {

// A null new action makes sigaction only read the current one.
bool stopSignalIgnored() {
  struct sigaction current = {};
  sigaction(SIGTSTP, nullptr, &current);
  return current.sa_handler == SIG_IGN;
}

// SIGTSTP only reaches the notes here, so nothing is stopped.
TEST(TerminalSignals, obey_a_stop_request_only_when_no_continue_came_after_it) {
  if (stopSignalIgnored()) GTEST_SKIP() << "started without job control";
  // Has to exist before the first raise(): SIGTSTP's default action would stop the test process.
  hosts::TerminalSignals signals;
  raise(SIGCONT);
  raise(SIGTSTP);
  hosts::TerminalEvents events = signals.take();
  EXPECT_TRUE(events.suspended);
  EXPECT_TRUE(events.continued);

  raise(SIGTSTP);
  raise(SIGCONT);
  events = signals.take();
  EXPECT_FALSE(events.suspended) << "stopped and continued meanwhile: stopping again would wait forever";
  EXPECT_TRUE(events.continued);

  events = signals.take();
  EXPECT_FALSE(events.suspended || events.continued) << "both were forgotten";
}

}  // namespace
