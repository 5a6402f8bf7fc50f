#pragma once
// Decides when a host presents: at most once per display refresh, and, while the program
// makes an announced run of screen updates, spread over its share of the build time so that
// the user watches it grow. The host sleeps until the returned time; the program is never paced
// otherwise.

#include <chrono>
#include <optional>

namespace hosts {

class FramePacer {
 public:
  using Clock = std::chrono::steady_clock;

  FramePacer(double buildTimeSeconds, double refreshHz);

  void setRefreshHz(double refreshHz);
  // The program announced `count` updates, to be spread over `buildTimeShare` of the build
  // time.
  void expect(int count, double buildTimeShare, Clock::time_point now);

  struct Decision {
    bool present = false;                         // present the screen now (after sleeping)
    std::optional<Clock::time_point> sleepUntil;  // sleep first, until then
  };
  // One screen update happened.
  Decision onUpdate(Clock::time_point now);
  // Whether the next update is paced by the build time. An unpaced one presents only when a
  // frame is due, which no update changes until the clock moves on.
  bool paced() const { return runDone_ < runCount_ && runLength_.count() > 0.0; }
  // Whether the display can take another frame: a refresh has passed since the last one.
  bool frameDue(Clock::time_point now) const;
  // The host presented at `now` (for any reason).
  void presented(Clock::time_point now);

 private:
  std::chrono::duration<double> buildTime_;
  std::chrono::duration<double> frameInterval_;
  Clock::time_point lastPresent_{};
  bool presentedOnce_ = false;
  // The announced run in progress.
  int runCount_ = 0;
  int runDone_ = 0;
  Clock::time_point runStart_{};
  std::chrono::duration<double> runLength_{};
};

}  // namespace hosts
