// Scripts compiled from source for executor tests, with a Print routine that collects what
// they print.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "engine/compiler/compiler.h"
#include "engine/executor/exec.h"

namespace tarvo::executor::testing {

// Host routine PRINT: appends its text and a ";" to the std::string at Extra1.
inline bool PrintInto(TPSExec&, TPSExternalProcRec& proc, TPSStack&, TPSStack& stack) {
  static_cast<std::string*>(proc.Extra1)->append(stack.GetString(-1).view()).append(";");
  return true;
}

// The container of [source], which may call "procedure Print(s: String)" and the routine
// [more] declares, if any; empty, with the compiler's messages reported as failures, where it
// does not compile.
inline std::string CompileWithPrint(const std::string& source, const std::string& more = {}) {
  compiler::TPSPascalCompiler c;
  c.OnUses = [&more](compiler::TPSPascalCompiler& comp, const std::string& name) {
    if (name == "SYSTEM") {
      comp.DeclareFunction("procedure Print(s: String);");
      if (!more.empty()) comp.DeclareFunction(more);
    }
    return true;
  };
  std::string container;
  if (!c.Compile(source) || !c.GetOutput(container)) {
    for (size_t i = 0; i < c.MsgCount(); ++i)
      ADD_FAILURE() << c.Msg(i).Row() << ": " << c.Msg(i).ShortText();
    return {};
  }
  return container;
}

}  // namespace tarvo::executor::testing
