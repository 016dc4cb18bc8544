// The plug-ins that give scripts the standard libraries: the date routines, and the base
// classes with the classes library.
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

}  // namespace tarvo::host
