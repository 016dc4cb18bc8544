// The stand-in declarations of TForm and TApplication and their run-time classes.
#include "host/formsplaceholder.h"

namespace tarvo::host {

namespace {

// Declares two classes without members to the compiler and registers them for run time, both
// halves drawing on the same two constant records so that the names cannot drift apart. The
// application object reports one of these records as its class.
constexpr executor::TPSClassInfo kFormInfo{"TForm", nullptr, {}};
constexpr executor::TPSClassInfo kApplicationInfo{"TApplication", nullptr, {}};

}  // namespace

void CompileFormsPlaceholder(compiler::TPSPascalCompiler& comp) {
  comp.RegistrationGroup = "Script and host";
  comp.DeclareClass(nullptr, kFormInfo.Name)->ClassType->Doc =
      "The class of Self, the form that hosts the script; it has no members a script can use.";
  comp.DeclareClass(nullptr, kApplicationInfo.Name)->ClassType->Doc =
      "The class of Application; it has no members a script can use.";
}

void ExecFormsPlaceholder(executor::TPSRuntimeClassImporter& ri) {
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
  // Built on the first call and returned by every later one, so the whole process shares a single
  // object.
  static TApplicationObject application;
  return application;
}

}  // namespace tarvo::host
