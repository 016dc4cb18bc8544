// The shared-library plug-in: the compile-time hook and the run-time binding.
#include "host/dllplugin.h"

#include "engine/compiler/dllexternal.h"
#include "engine/executor/dllimport.h"

namespace tarvo::host {

void TPSDllPlugin::CompOnUses(TPSScript& compExec) {
  compExec.Comp().OnExternalProc = compiler::DllExternalProc;
}

void TPSDllPlugin::ExecOnUses(TPSScript& compExec) {
  executor::RegisterDllImports(compExec.Exec());
}

}  // namespace tarvo::host
