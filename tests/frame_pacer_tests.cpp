/*
 * Runs a FramePacer against a simulated clock, so that seconds of pacing are checked without any
 * real waiting. PacedProgram plays both the program and its host: it asks the pacer about each
 * update, jumps the clock to the end of a requested sleep, and reports each present back. The
 * tests then judge the recorded present times and update counts. A paced run first needs a call to
 * expect with the update count, its share of the build time and the current time.
 */
#include "hosts/common/frame_pacer.h"

#include <gtest/gtest.h>

#include "support/case_names.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <vector>

namespace {

using support::nameOfCase;

using hosts::FramePacer;
using Clock = FramePacer::Clock;
using Seconds = std::chrono::duration<double>;

// A program making screen updates on a clock that only moves when told: each update costs
// `work`, and the host's sleeps jump straight to their end.
struct PacedProgram {
  FramePacer pacer;
  Clock::time_point start = Clock::time_point{} + std::chrono::hours(1);
  Clock::time_point now = start;
  // Cheap enough that the pacer has to hold the program back: 32,100 updates cost about 0.16 s of
  // a 2 s build time.
  Clock::duration work = std::chrono::microseconds(5);
  int updates = 0;
  int sleeps = 0;
  std::vector<Clock::time_point> presents;
  std::vector<int> shownUpdates;  // how many updates each present showed

  PacedProgram(double buildTimeSeconds, double refreshHz) : pacer(buildTimeSeconds, refreshHz) {
    // The pacer measures from this present, but it is not recorded in presents, so the gap checks
    // start with the first present an update causes.
    pacer.presented(now);  // the window's first frame
  }

  void update() {
    ++updates;
    const FramePacer::Decision decision = pacer.onUpdate(now);
    if (decision.sleepUntil) {
      EXPECT_TRUE(decision.present) << "a sleep is only ever before a present";
      ++sleeps;
      // A wake time already past leaves the clock alone, since it must not run backwards.
      if (*decision.sleepUntil > now) now = *decision.sleepUntil;
    }
    if (decision.present) {
      presents.push_back(now);
      shownUpdates.push_back(updates);
      // Reported after the sleep, so the next refresh counts from when the frame really appeared.
      pacer.presented(now);
    }
    // Charged after the present, so an update's own cost delays only the updates behind it.
    now += work;
  }
  void make(int count) {
    for (int i = 0; i < count; ++i) update();
  }
  double secondsSinceStart(Clock::time_point t) const { return Seconds(t - start).count(); }
};

// Fewer than two times give 1e9, which passes a lower bound; largestGap likewise gives 0, which
// passes an upper one.
double smallestGap(const std::vector<Clock::time_point>& times) {
  double smallest = 1e9;
  for (std::size_t i = 1; i < times.size(); ++i)
    smallest = std::min(smallest, Seconds(times[i] - times[i - 1]).count());
  return smallest;
}

double largestGap(const std::vector<Clock::time_point>& times) {
  double largest = 0;
  for (std::size_t i = 1; i < times.size(); ++i)
    largest = std::max(largest, Seconds(times[i] - times[i - 1]).count());
  return largest;
}

constexpr double frame60 = 1.0 / 60.0;
constexpr double slack = 1e-6;

TEST(FramePacer, spreads_a_walk_of_32100_updates_over_the_build_time_at_the_refresh_rate) {
  PacedProgram run(2.0, 60.0);
  run.pacer.expect(32100, 1.0, run.now);
  run.make(32100);

  // Two seconds at 60 Hz hold 120 refreshes, so a frame carries about 267 updates.
  EXPECT_GE(run.presents.size(), 115u);
  EXPECT_LE(run.presents.size(), 121u);
  EXPECT_GE(smallestGap(run.presents), frame60 - slack);
  EXPECT_LE(largestGap(run.presents), frame60 + 0.001);
  EXPECT_EQ(run.shownUpdates.back(), 32100) << "the last update is shown";
  EXPECT_NEAR(run.secondsSinceStart(run.presents.back()), 2.0, frame60);
  EXPECT_EQ(run.sleeps, static_cast<int>(run.presents.size())) << "one sleep per frame, not per update";
}

TEST(FramePacer, shows_in_each_frame_the_progress_due_at_its_time) {
  PacedProgram run(2.0, 60.0);
  run.pacer.expect(32100, 1.0, run.now);
  run.make(32100);
  for (std::size_t i = 0; i < run.presents.size(); ++i) {
    // The last frame may come up to a refresh after the end, when all is due.
    const double due = std::min(32100.0, run.secondsSinceStart(run.presents[i]) / 2.0 * 32100);
    // Halfway, at 1 s, 16,050 updates are due; a frame may be one update off.
    EXPECT_NEAR(run.shownUpdates[i], due, 1.0) << "frame " << i;
  }
}

TEST(FramePacer, spreads_a_run_over_its_share_of_the_build_time) {
  PacedProgram run(2.0, 60.0);
  // A quarter of 2 s gives these updates 0.5 s, or 2 ms each.
  run.pacer.expect(250, 0.25, run.now);
  run.make(250);
  EXPECT_EQ(run.shownUpdates.back(), 250);
  EXPECT_NEAR(run.secondsSinceStart(run.presents.back()), 0.5, frame60);
  EXPECT_GE(smallestGap(run.presents), frame60 - slack);
}

TEST(FramePacer, shows_every_update_of_a_slow_build_when_each_is_due) {
  // 100 seconds for 250 probes: one probe every 0.1 s, each in a frame of its own.
  PacedProgram run(400.0, 60.0);
  run.pacer.expect(250, 0.25, run.now);
  run.make(250);
  ASSERT_EQ(run.presents.size(), 250u);
  // A quarter of 400 s shared by 250 updates is 0.4 s each, many refreshes long, so no two updates
  // share a frame.
  EXPECT_NEAR(smallestGap(run.presents), 0.4, 1e-3);
  EXPECT_NEAR(largestGap(run.presents), 0.4, 1e-3);
}

struct UnpacedCase {
  const char* name;
  double buildTimeSeconds;
  bool announced;
};
// Named in the test's listing, instead of a dump of its bytes.
void PrintTo(const UnpacedCase& c, std::ostream* out) { *out << c.name; }

class FramePacerUnpaced : public testing::TestWithParam<UnpacedCase> {};

TEST_P(FramePacerUnpaced, never_sleeps_and_presents_at_most_once_a_refresh) {
  PacedProgram run(GetParam().buildTimeSeconds, 60.0);
  if (GetParam().announced) run.pacer.expect(32100, 1.0, run.now);
  run.work = std::chrono::microseconds(50);  // 32,100 updates in 1.6 s
  // Holds even after expect when the build time is zero.
  EXPECT_FALSE(run.pacer.paced());
  run.make(32100);
  EXPECT_EQ(run.sleeps, 0);
  EXPECT_GE(smallestGap(run.presents), frame60 - slack);
  // A present can only come with an update, so it may run one 50 microsecond step past the
  // refresh.
  EXPECT_LE(largestGap(run.presents), frame60 + 50e-6 + slack) << "still one frame a refresh";
}

INSTANTIATE_TEST_SUITE_P(Runs, FramePacerUnpaced,
                         testing::Values(UnpacedCase{"zero_build_time", 0.0, true},
                                         UnpacedCase{"unannounced", 2.0, false},
                                         UnpacedCase{"unannounced_zero_build_time", 0.0, false}),
                         nameOfCase);

TEST(FramePacer, stops_pacing_after_the_announced_count) {
  PacedProgram run(2.0, 60.0);
  run.pacer.expect(250, 0.25, run.now);
  run.make(249);
  EXPECT_TRUE(run.pacer.paced()) << "the last update is paced too";
  run.make(1);
  EXPECT_FALSE(run.pacer.paced());
  const int sleepsDuringRun = run.sleeps;
  run.make(1000);
  EXPECT_GT(sleepsDuringRun, 0);
  EXPECT_EQ(run.sleeps, sleepsDuringRun);
}

TEST(FramePacer, does_not_hold_back_a_program_slower_than_the_build_time) {
  PacedProgram run(2.0, 60.0);
  run.pacer.expect(250, 0.25, run.now);
  // Updates fall due every 2 ms but take 5 ms, so the program is behind throughout.
  run.work = std::chrono::milliseconds(5);  // 1.25 s for a run that was given 0.5 s
  run.make(250);
  // Only the last update may wait, for the refresh that shows it.
  EXPECT_LE(run.sleeps, 1);
  EXPECT_LE(run.secondsSinceStart(run.now), 1.25 + frame60);
  EXPECT_EQ(run.shownUpdates.back(), 250);
  EXPECT_GE(smallestGap(run.presents), frame60 - slack);
}

TEST(FramePacer, takes_60_hz_when_the_refresh_rate_is_unknown) {
  PacedProgram run(0.0, 0.0);
  run.work = std::chrono::milliseconds(1);
  run.make(1000);
  EXPECT_GE(smallestGap(run.presents), frame60 - slack);
  // Updates land on whole milliseconds, so the first one past 16.67 ms comes at 17 ms.
  EXPECT_LE(smallestGap(run.presents), frame60 + 0.001 + slack);
}

TEST(FramePacer, follows_a_new_refresh_rate) {
  PacedProgram run(0.0, 60.0);
  run.pacer.setRefreshHz(144.0);
  run.work = std::chrono::microseconds(100);
  run.make(10000);
  EXPECT_GE(smallestGap(run.presents), 1.0 / 144.0 - slack);
  // A gap at the old 60 Hz would fail here; at 144 Hz it is about 7 ms.
  EXPECT_LT(largestGap(run.presents), frame60);
}

TEST(FramePacer, says_a_frame_is_due_only_a_refresh_after_the_last_present) {
  FramePacer pacer(2.0, 50.0);
  const Clock::time_point t{};
  EXPECT_TRUE(pacer.frameDue(t)) << "nothing presented yet";
  pacer.presented(t);
  // At 50 Hz a refresh lasts 20 ms, and the frame is due from exactly that moment.
  EXPECT_FALSE(pacer.frameDue(t + std::chrono::milliseconds(19)));
  EXPECT_TRUE(pacer.frameDue(t + std::chrono::milliseconds(20)));
}

}  // namespace
