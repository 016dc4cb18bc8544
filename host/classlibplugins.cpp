// The standard library plug-ins: each hands its half of the registration to the class library.
#include "host/classlibplugins.h"

#include "engine/classlib/buttons.h"
#include "engine/classlib/controls.h"
#include "engine/classlib/extctrls.h"
#include "engine/classlib/forms.h"
#include "engine/classlib/graphics.h"
#include "engine/classlib/imports.h"
#include "engine/classlib/menus.h"
#include "engine/classlib/stdctrls.h"

namespace tarvo::host {

// Gives scripts the class libraries in two halves: the compile methods declare them to the
// script's compiler, and the run-time methods register their counterparts with the class importer
// or the executor. The Enable flags are read afresh at each call, so a flag has to keep its value
// between the two halves; otherwise a script could compile against a class that was not registered
// for its run.
void TPSImport_Classes::CompileImport1(TPSScript& compExec) {
  classlib::CompileBaseClasses(compExec.Comp());
  // With EnableClasses off the base classes are still declared, and EnableStreams then changes
  // nothing.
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

void TPSImport_DB::CompileImport1(TPSScript& compExec) {
  classlib::CompileDatabaseLibrary(compExec.Comp());
}

void TPSImport_DB::ExecImport1(TPSScript&, executor::TPSRuntimeClassImporter& ri) {
  classlib::ExecDatabaseLibrary(ri);
}

void TPSImport_Forms::CompileImport1(TPSScript& compExec) {
  if (EnableForms) classlib::CompileFormsLibrary(compExec.Comp());
  if (EnableMenus) classlib::CompileMenusLibrary(compExec.Comp());
}

void TPSImport_Forms::ExecImport1(TPSScript& compExec, executor::TPSRuntimeClassImporter& ri) {
  if (EnableForms) classlib::ExecFormsLibrary(ri);
  if (EnableMenus) classlib::ExecMenusLibrary(ri, compExec.Exec());
}

void TPSImport_Controls::CompileImport1(TPSScript& compExec) {
  // This EnableStreams is the plug-in's own field, separate from the one in TPSImport_Classes, so
  // setting one leaves the other as it was.
  if (EnableGraphics) classlib::CompileGraphicsLibrary(compExec.Comp(), EnableStreams);
  if (EnableControls) classlib::CompileControlsLibrary(compExec.Comp());
}

void TPSImport_Controls::ExecImport1(TPSScript&, executor::TPSRuntimeClassImporter& ri) {
  if (EnableGraphics) classlib::ExecGraphicsLibrary(ri, EnableStreams);
  if (EnableControls) classlib::ExecControlsLibrary(ri);
}

// The standard controls build on the controls library: without it they are left out.
void TPSImport_StdCtrls::CompileImport1(TPSScript& compExec) {
  // The lookup sees just what was declared before this call, so the controls library has to come
  // first; a null result skips the extra controls and buttons too, whatever their flags say.
  if (compExec.Comp().LookupClass("TWinControl") == nullptr) return;
  classlib::CompileStdCtrlsLibrary(compExec.Comp());
  if (EnableExtCtrls) classlib::CompileExtCtrlsLibrary(compExec.Comp());
  if (EnableButtons) classlib::CompileButtonsLibrary(compExec.Comp());
}

void TPSImport_StdCtrls::ExecImport1(TPSScript&, executor::TPSRuntimeClassImporter& ri) {
  // This half makes no lookup and goes by the flags alone, even when the compile half returned
  // early.
  classlib::ExecStdCtrlsLibrary(ri);
  if (EnableExtCtrls) classlib::ExecExtCtrlsLibrary(ri);
  if (EnableButtons) classlib::ExecButtonsLibrary(ri);
}

}  // namespace tarvo::host
