// Tuning of the process heap for a program that runs one script and ends.
#pragma once

namespace tarvo::platform {

// Keeps freed memory in the process for reuse instead of handing it back to the system, and
// backs the first part of the heap with large pages where the system offers them on request.
// Compiling a big script builds its text, code and debug information in strings that grow by
// doubling; on small pages most of that time went into faulting in fresh memory. Call once,
// early in main, in programs that end soon after their work; elsewhere it does nothing.
void PrepareHeapForShortRun();

}  // namespace tarvo::platform
