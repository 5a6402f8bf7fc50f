#include "hosts/common/frame_pacer.h"

#include <algorithm>

namespace hosts {
namespace {

constexpr double fallbackRefreshHz = 60.0;

std::chrono::duration<double> intervalFor(double refreshHz) {
  return std::chrono::duration<double>(1.0 / (refreshHz > 0.0 ? refreshHz : fallbackRefreshHz));
}

FramePacer::Clock::time_point offset(FramePacer::Clock::time_point from, std::chrono::duration<double> by) {
  return from + std::chrono::duration_cast<FramePacer::Clock::duration>(by);
}

}  // namespace

FramePacer::FramePacer(double buildTimeSeconds, double refreshHz)
    : buildTime_(std::max(0.0, buildTimeSeconds)), frameInterval_(intervalFor(refreshHz)) {}

void FramePacer::setRefreshHz(double refreshHz) { frameInterval_ = intervalFor(refreshHz); }

void FramePacer::expect(int count, double buildTimeShare, Clock::time_point now) {
  runCount_ = std::max(0, count);
  runDone_ = 0;
  runStart_ = now;
  runLength_ = buildTime_ * std::max(0.0, buildTimeShare);
}

FramePacer::Decision FramePacer::onUpdate(Clock::time_point now) {
  const Clock::time_point nextFrame = offset(lastPresent_, frameInterval_);
  if (!paced()) {
    if (runDone_ < runCount_) ++runDone_;
    // Unpaced updates go at the program's speed; they are shown at most once a refresh.
    return Decision{frameDue(now), std::nullopt};
  }

  ++runDone_;
  const auto dueAt = [&](int update) {
    return offset(runStart_, runLength_ * (static_cast<double>(update) / runCount_));
  };
  // The earliest frame that may show this update: not before it is due, not before the
  // display can take another frame.
  const Clock::time_point showAt = presentedOnce_ ? std::max(dueAt(runDone_), nextFrame) : dueAt(runDone_);
  if (showAt <= now) return Decision{true, std::nullopt};
  // If the next update is due by then as well, that frame belongs to the next update.
  if (runDone_ < runCount_ && dueAt(runDone_ + 1) <= showAt) return Decision{};
  return Decision{true, showAt};
}

bool FramePacer::frameDue(Clock::time_point now) const {
  return !presentedOnce_ || now >= offset(lastPresent_, frameInterval_);
}

void FramePacer::presented(Clock::time_point now) {
  lastPresent_ = now;
  presentedOnce_ = true;
}

}  // namespace hosts
