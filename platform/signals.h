// The interrupt signals (Ctrl+C in a terminal, SIGTERM from a job runner) as a flag that
// long-running work polls.
#pragma once
#include <atomic>

namespace tarvo::platform {

// From now on the first SIGINT or SIGTERM only sets InterruptFlag() and notes the signal; a
// second one of either ends the process the system's default way, so a run that does not stop
// can still be killed from the terminal. A signal the process was started to ignore stays
// ignored.
void CatchInterrupt();

// Set once an interrupt has arrived after CatchInterrupt. Stays set.
const std::atomic<bool>& InterruptFlag();

// The signal that set InterruptFlag (SIGINT or SIGTERM), or 0 while none has arrived.
int InterruptSignal();

}  // namespace tarvo::platform
