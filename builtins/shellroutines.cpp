// The shell routines over the platform's process start and document verbs.
#include "builtins/shellroutines.h"

#include "engine/executor/accessors.h"
#include "platform/process.h"
#include "platform/shell.h"

namespace tarvo::builtins {

namespace {

using executor::TPSExec;
using executor::TPSValueRef;

std::string Text(std::span<const TPSValueRef> params, size_t index) {
  return std::string(executor::ReadText(params[index].Data, params[index].Type).view());
}

int32_t Int(std::span<const TPSValueRef> params, size_t index) {
  return executor::ReadInt32(params[index].Data, params[index].Type);
}

bool ShellRun(TPSExec&, void*, std::span<const TPSValueRef> params, TPSValueRef) {
  platform::ShellRun(Text(params, 0), Text(params, 1), Int(params, 2));
  return true;
}

bool ShellRunWait(TPSExec&, void*, std::span<const TPSValueRef> params, TPSValueRef) {
  platform::ShellRunWait(Text(params, 0), Text(params, 1), Int(params, 2));
  return true;
}

bool ShellVerb(TPSExec&, void*, std::span<const TPSValueRef> params, TPSValueRef) {
  platform::ShellVerb(Text(params, 0), Text(params, 1));
  return true;
}

bool ShellVerbParams(TPSExec&, void*, std::span<const TPSValueRef> params, TPSValueRef) {
  platform::ShellVerb(Text(params, 0), Text(params, 1), Text(params, 2));
  return true;
}

// The document travels as one argument, so a name with blanks needs no quotes around it;
// quotes would become part of the name the desktop looks for.
bool ShellOpen(TPSExec&, void*, std::span<const TPSValueRef> params, TPSValueRef) {
  platform::ShellVerb("", Text(params, 0));
  return true;
}

bool Sleep(TPSExec&, void*, std::span<const TPSValueRef> params, TPSValueRef) {
  platform::Sleep(Int(params, 0));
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
