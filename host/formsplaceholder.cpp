// The stand-in declarations of TForm, TApplication and TColor and their run-time classes.
#include "host/formsplaceholder.h"

namespace tarvo::host {

namespace {

constexpr executor::TPSClassInfo kFormInfo{"TForm", nullptr, {}};
constexpr executor::TPSClassInfo kApplicationInfo{"TApplication", nullptr, {}};

}  // namespace

void TPSImport_FormsPlaceholder::CompileImport1(TPSScript& compExec) {
  compiler::TPSPascalCompiler& comp = compExec.Comp();
  comp.DeclareClass(nullptr, kFormInfo.Name);
  comp.DeclareClass(nullptr, kApplicationInfo.Name);
  // As the graphics library declares it: an alias of Integer.
  comp.DeclareTypeText("TColor", "integer");
}

void TPSImport_FormsPlaceholder::ExecImport1(TPSScript&, executor::TPSRuntimeClassImporter& ri) {
  ri.Add(kFormInfo);
  ri.Add(kApplicationInfo);
}

const executor::TPSClassInfo& FormClassInfo() {
  return kFormInfo;
}

const executor::TPSClassInfo& TApplicationObject::ClassInfo() const {
  return kApplicationInfo;
}

TApplicationObject& Application() {
  static TApplicationObject application;
  return application;
}

}  // namespace tarvo::host
