// The shell routines over the platform's process start and document verbs.
#include "builtins/shellroutines.h"

#include <algorithm>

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

// Runs the command of parameters 0 and 1 as [request] says and returns its status; a program
// that cannot be started is a run-time error, as for ShellRunWait.
platform::TChildResult RunCommand(std::span<const TPSValueRef> params,
                                  platform::TChildRequest request) {
  const std::string cmdline = TextParam(params, 0);
  const std::string args = TextParam(params, 1);
  request.Argv = platform::ShellCommand(cmdline, args);
  platform::TChildResult result = platform::RunChild(request);
  if (result.StartError != 0)
    throw platform::EProcessStart(platform::StartFailureText(cmdline, args, result.StartError));
  return result;
}

void SetText(TPSValueRef target, std::string_view text) {
  executor::WriteText(target.Data, target.Type, executor::PSString(text));
}

bool ShellExec(TPSExec&, void*, std::span<const TPSValueRef> params, TPSValueRef result) {
  executor::WriteInt(result.Data, result.Type, RunCommand(params, {}).Status);
  return true;
}

bool ShellCapture(TPSExec&, void*, std::span<const TPSValueRef> params, TPSValueRef result) {
  platform::TChildRequest request;
  request.Output = platform::TChildOutput::Merged;
  const platform::TChildResult run = RunCommand(params, std::move(request));
  SetText(params[2], run.Out);
  executor::WriteInt(result.Data, result.Type, run.Status);
  return true;
}

bool ShellExecEx(TPSExec&, void*, std::span<const TPSValueRef> params, TPSValueRef result) {
  platform::TChildRequest request;
  request.Folder = TextParam(params, 2);
  std::replace(request.Folder.begin(), request.Folder.end(), '\\', '/');
  request.TimeoutMs = IntParam(params, 3);
  request.Output = platform::TChildOutput::Separate;
  const platform::TChildResult run = RunCommand(params, std::move(request));
  SetText(params[4], run.Out);
  SetText(params[5], run.Err);
  executor::WriteInt(result.Data, result.Type, run.Status);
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
    {"shellExec", "function shellExec(CmdLine, Params: String): Integer;", ShellExec},
    {"shellCapture", "function shellCapture(CmdLine, Params: String; var Output: String): Integer;",
     ShellCapture},
    {"shellExecEx",
     "function shellExecEx(CmdLine, Params, Folder: String; TimeoutMs: Integer; var OutText, "
     "ErrText: String): Integer;",
     ShellExecEx},
};

}  // namespace

std::span<const TBuiltinRoutine> ShellRoutines() {
  return kRoutines;
}

}  // namespace tarvo::builtins
