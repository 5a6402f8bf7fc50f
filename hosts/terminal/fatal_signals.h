#pragma once
// Every signal whose default action ends the process, but for SIGINT, SIGTERM and SIGHUP,
// which the host turns into the end of the run: the terminal is put back first, and then the
// signal ends the process as it would have, so that the parent sees which one it was. The
// crash signals are always taken; the others only where they still have their default
// action, so that an ignored one stays ignored and a profiler keeps its SIGPROF.

namespace hosts {

// `restore` runs in a signal handler, with SIGTTOU blocked: it may only make calls that are
// safe there. Installing again replaces nothing; removing gives the actions found back.
void installFatalSignalHandlers(void (*restore)());
void removeFatalSignalHandlers();

}  // namespace hosts
