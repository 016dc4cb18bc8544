// The shell routines over the platform's process start and document verbs.
#include "builtins/shellroutines.h"

#include "builtins/params.h"
#include "engine/executor/accessors.h"
#include "platform/process.h"
#include "platform/shell.h"

namespace tarvo::builtins {

namespace {

using executor::TPSExec;
using executor::TPSValueRef;

bool ShellRun(TPSExec&, void*, std::span<const TPSValueRef> params, TPSValueRef) {
  platform::ShellRun(TextParam(params, 0), TextParam(params, 1), IntParam(params, 2));
  return true;
}

bool ShellRunWait(TPSExec&, void*, std::span<const TPSValueRef> params, TPSValueRef) {
  platform::ShellRunWait(TextParam(params, 0), TextParam(params, 1), IntParam(params, 2));
  return true;
}

bool ShellVerb(TPSExec&, void*, std::span<const TPSValueRef> params, TPSValueRef) {
  platform::ShellVerb(TextParam(params, 0), TextParam(params, 1));
  return true;
}

bool ShellVerbParams(TPSExec&, void*, std::span<const TPSValueRef> params, TPSValueRef) {
  platform::ShellVerb(TextParam(params, 0), TextParam(params, 1), TextParam(params, 2));
  return true;
}

// The document travels as one argument, so a name with blanks needs no quotes around it;
// quotes would become part of the name the desktop looks for.
bool ShellOpen(TPSExec&, void*, std::span<const TPSValueRef> params, TPSValueRef) {
  platform::ShellVerb("", TextParam(params, 0));
  return true;
}

bool Sleep(TPSExec&, void*, std::span<const TPSValueRef> params, TPSValueRef) {
  platform::Sleep(IntParam(params, 0));
  return true;
}

constexpr TBuiltinRoutine kRoutines[] = {
    {"ShellRun", "procedure ShellRun(cmdline, params : String; WindowType : Integer);", ShellRun},
    {"ShellRunWait", "procedure ShellRunWait(cmdline, params : String; WindowType : Integer);",
     ShellRunWait},
    {"ShellVerb", "procedure ShellVerb(Verb, Document : String);", ShellVerb},
    {"ShellVerbParams", "procedure ShellVerbParams(Verb, Document, Params : String);",
     ShellVerbParams},
    {"shellOpen", "procedure shellOpen(const doc : String);", ShellOpen},
    {"Sleep", "procedure Sleep(const Milliseconds : Integer);", Sleep},
};

}  // namespace

std::span<const TBuiltinRoutine> ShellRoutines() {
  return kRoutines;
}

}  // namespace tarvo::builtins
