#include "hosts/common/stop_signals.h"

#include <signal.h>

namespace hosts {

// No SA_RESTART: a blocking call must return so that the signal is noticed.
StopSignals::StopSignals() : notes_({{SIGINT, false}, {SIGTERM, false}}) {}

StopSignal StopSignals::take() {
  if (!notes_.anyNoted()) return StopSignal::none;
  const bool terminate = notes_.take(SIGTERM);
  const bool interrupt = notes_.take(SIGINT);
  if (terminate) return StopSignal::terminate;
  if (interrupt) return StopSignal::interrupt;
  return StopSignal::none;
}

bool StopSignals::deliverTo(pc::Machine& pc) {
  switch (take()) {
    case StopSignal::interrupt: pc.interrupt(); return true;
    case StopSignal::terminate: pc.requestPowerOff(); return true;
    case StopSignal::none: return false;
  }
  return false;
}

}  // namespace hosts
