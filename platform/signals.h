// The interrupt signal (Ctrl+C in a terminal) as a flag that long-running work polls.
#pragma once
#include <atomic>

namespace tarvo::platform {

// From now on the first interrupt only sets InterruptFlag(); a second one ends the process
// the system's default way, so a run that does not stop can still be killed from the terminal.
// An interrupt the process was started to ignore stays ignored.
void CatchInterrupt();

// Set once an interrupt has arrived after CatchInterrupt. Stays set.
const std::atomic<bool>& InterruptFlag();

}  // namespace tarvo::platform
