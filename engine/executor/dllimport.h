// The run-time half of shared-library routine imports: the "dll" special handler that binds
// import declarations, the loading of libraries (at once or at the first call), the call
// routine, and the libraries and last system error each executor keeps as its resources.
#pragma once

#include <cstdint>

namespace tarvo::executor {

class TPSExec;
class TPSExternalProcRec;

// Binds [proc] when its declaration is a shared-library import: the call routine becomes its
// routine, and unless the routine is delay-loaded its library is loaded and the routine found
// now. False when the declaration is not an import or the loading fails.
bool DllSpecialHandler(TPSExec& exec, TPSExternalProcRec& proc, void* tag);

// Registers DllSpecialHandler under "dll".
void RegisterDllImports(TPSExec& exec);

// The system's last error code after the latest library call of [exec]; 0 before the first.
uint32_t DllLastError(const TPSExec& exec);

}  // namespace tarvo::executor
