// Stand-ins for the names of the forms and graphics libraries that the host's own
// registrations use (TForm, TApplication, TColor), declared where those libraries take their
// turn, until the libraries themselves are registered; and the application object.
#pragma once
#include "engine/executor/classes.h"
#include "host/psscript.h"

namespace tarvo::host {

// Declares the classes TForm and TApplication and the type TColor in that order.
class TPSImport_FormsPlaceholder final : public TPSPlugin {
 public:
  TPSImport_FormsPlaceholder() { Name = "PSImport_Forms1"; }
  void CompileImport1(TPSScript& compExec) override;
  void ExecImport1(TPSScript& compExec, executor::TPSRuntimeClassImporter& ri) override;
};

const executor::TPSClassInfo& FormClassInfo();

// The process's application object, as scripts see it through Application.
class TApplicationObject final : public executor::TPSObject {
 public:
  const executor::TPSClassInfo& ClassInfo() const override;
};

TApplicationObject& Application();

}  // namespace tarvo::host
