// The standard library plug-ins: each hands its half of the registration to the class library.
#include "host/classlibplugins.h"

#include "engine/classlib/imports.h"

namespace tarvo::host {

void TPSImport_Classes::CompileImport1(TPSScript& compExec) {
  classlib::CompileBaseClasses(compExec.Comp());
  if (EnableClasses) classlib::CompileClassesLibrary(compExec.Comp(), EnableStreams);
}

void TPSImport_Classes::ExecImport1(TPSScript&, executor::TPSRuntimeClassImporter& ri) {
  classlib::ExecBaseClasses(ri);
  if (EnableClasses) classlib::ExecClassesLibrary(ri, EnableStreams);
}

void TPSImport_DateUtils::CompOnUses(TPSScript& compExec) {
  classlib::CompileDateRoutines(compExec.Comp());
}

void TPSImport_DateUtils::ExecOnUses(TPSScript& compExec) {
  classlib::ExecDateRoutines(compExec.Exec());
}

}  // namespace tarvo::host
