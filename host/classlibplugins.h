// The plug-ins that give scripts the class libraries, in the order the host lists them:
// classes, date routines, (the DLL routines, dllplugin.h), database, forms and menus, graphics
// and controls, standard controls. Each Enable flag turns its group off; a group whose
// library is not there yet registers nothing.
#pragma once
#include "host/psscript.h"

namespace tarvo::host {

// The base classes; with EnableClasses the classes library too, with its stream classes and
// members when EnableStreams is set as well.
class TPSImport_Classes final : public TPSPlugin {
 public:
  TPSImport_Classes() { Name = "PSImport_Classes1"; }
  void CompileImport1(TPSScript& compExec) override;
  void ExecImport1(TPSScript& compExec, executor::TPSRuntimeClassImporter& ri) override;

  bool EnableStreams = true;
  bool EnableClasses = true;
};

// TDateTime and the date routines, declared before any class library.
class TPSImport_DateUtils final : public TPSPlugin {
 public:
  TPSImport_DateUtils() { Name = "PSImport_DateUtils1"; }
  void CompOnUses(TPSScript& compExec) override;
  void ExecOnUses(TPSScript& compExec) override;
};

// The database library.
class TPSImport_DB final : public TPSPlugin {
 public:
  TPSImport_DB() { Name = "PSImport_DB1"; }
  void CompileImport1(TPSScript& compExec) override;
  void ExecImport1(TPSScript& compExec, executor::TPSRuntimeClassImporter& ri) override;
};

// The forms library and the menus library.
class TPSImport_Forms final : public TPSPlugin {
 public:
  TPSImport_Forms() { Name = "PSImport_Forms1"; }
  void CompileImport1(TPSScript& compExec) override;
  void ExecImport1(TPSScript& compExec, executor::TPSRuntimeClassImporter& ri) override;

  bool EnableForms = true;
  bool EnableMenus = true;
};

// The graphics library, with its stream members when EnableStreams is set, and the controls
// library.
class TPSImport_Controls final : public TPSPlugin {
 public:
  TPSImport_Controls() { Name = "PSImport_Controls1"; }
  void CompileImport1(TPSScript& compExec) override;
  void ExecImport1(TPSScript& compExec, executor::TPSRuntimeClassImporter& ri) override;

  bool EnableStreams = true;
  bool EnableGraphics = true;
  bool EnableControls = true;
};

// The standard controls; with EnableExtCtrls the extra controls (for now their types and the
// timer), with EnableButtons the speed and bit buttons.
class TPSImport_StdCtrls final : public TPSPlugin {
 public:
  TPSImport_StdCtrls() { Name = "PSImport_StdCtrls1"; }
  void CompileImport1(TPSScript& compExec) override;
  void ExecImport1(TPSScript& compExec, executor::TPSRuntimeClassImporter& ri) override;

  bool EnableExtCtrls = true;
  bool EnableButtons = true;
};

}  // namespace tarvo::host
