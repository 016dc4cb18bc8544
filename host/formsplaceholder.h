// Stand-ins for the classes of the forms library that the host's own registrations use (TForm,
// TApplication), declared where that library takes its turn until the library itself is
// registered; and the application object.
#pragma once
#include "engine/compiler/compiler.h"
#include "engine/executor/classes.h"

namespace tarvo::host {

// Declares the classes TForm and TApplication in that order, and registers them.
void CompileFormsPlaceholder(compiler::TPSPascalCompiler& comp);
void ExecFormsPlaceholder(executor::TPSRuntimeClassImporter& ri);

const executor::TPSClassInfo& FormClassInfo();

// The process's application object, as scripts see it through Application.
class TApplicationObject final : public executor::TPSObject {
 public:
  const executor::TPSClassInfo& ClassInfo() const override;
};

TApplicationObject& Application();

}  // namespace tarvo::host
