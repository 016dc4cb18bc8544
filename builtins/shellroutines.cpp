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

// The script routines that start programs, open documents and wait are thin adapters: they read
// parameters by position, call the platform layer and return true. ShellExec, ShellCapture and
// ShellExecEx also go through RunCommand, which builds the argument vector from parameters 0 and
// 1, runs the child and throws when it cannot start. These three write the child's status into the
// result slot, and the two capturing ones also write its output into var parameters. kRoutines
// binds the functions to their script declarations, and ShellRoutines hands that table out.
bool ShellRun(TPSExec&, void*, std::span<const TPSValueRef> params, TPSValueRef) {
  platform::ShellRun(TextParam(params, 0), TextParam(params, 1), IntParam(params, 2));
  return true;
}

// Scripts see this as a procedure, so the result slot is left unnamed and the child's status goes
// nowhere. It has its own platform call and does not pass through RunCommand.
bool ShellRunWait(TPSExec&, void*, std::span<const TPSValueRef> params, TPSValueRef) {
  platform::ShellRunWait(TextParam(params, 0), TextParam(params, 1), IntParam(params, 2));
  return true;
}

// Calls the platform function of the same name with two arguments; ShellVerbParams calls it with a
// third. The platform:: qualifier is needed because the plain name would find this adapter first.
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

// A negative or zero count is passed on as it is; the adapter does no range check of its own.
bool Sleep(TPSExec&, void*, std::span<const TPSValueRef> params, TPSValueRef) {
  platform::Sleep(IntParam(params, 0));
  return true;
}

// Runs the command of parameters 0 and 1 as [request] says and returns its status; a program
// that cannot be started is a run-time error, as for ShellRunWait.
platform::TChildResult RunCommand(std::span<const TPSValueRef> params,
                                  platform::TChildRequest request) {
  // Both texts are kept in locals because they are needed twice: for the argument vector and for
  // the message if the start fails.
  const std::string cmdline = TextParam(params, 0);
  const std::string args = TextParam(params, 1);
  // Argv is overwritten here whatever the caller put in it, so callers fill in just the other
  // fields, such as Output, Folder and TimeoutMs.
  request.Argv = platform::ShellCommand(cmdline, args);
  platform::TChildResult result = platform::RunChild(request);
  // A start error and an exit status are different things. A program that ran and ended with
  // status 2 has StartError 0 and is returned normally; a throw here means the callers below write
  // neither their output parameters nor the result.
  if (result.StartError != 0)
    throw platform::EProcessStart(platform::StartFailureText(cmdline, args, result.StartError));
  return result;
}

// The reference is passed by value, yet the write reaches the script's variable because it goes
// through target.Data. The type travels along so that WriteText can store the text in the form the
// variable has.
void SetText(TPSValueRef target, std::string_view text) {
  executor::WriteText(target.Data, target.Type, executor::PSString(text));
}

bool ShellExec(TPSExec&, void*, std::span<const TPSValueRef> params, TPSValueRef result) {
  // RunCommand is an argument of WriteInt, so it finishes first; if it throws, the result slot
  // stays untouched. The empty braces leave the request at its defaults.
  executor::WriteInt(result.Data, result.Type, RunCommand(params, {}).Status);
  return true;
}

bool ShellCapture(TPSExec&, void*, std::span<const TPSValueRef> params, TPSValueRef result) {
  platform::TChildRequest request;
  // With the two streams merged, run.Out is the single text to hand back, and run.Err is not read.
  request.Output = platform::TChildOutput::Merged;
  const platform::TChildResult run = RunCommand(params, std::move(request));
  // Parameter 2 is the script's var Output. It is written whatever the status is, so a script can
  // show the messages of a program that failed.
  SetText(params[2], run.Out);
  executor::WriteInt(result.Data, result.Type, run.Status);
  return true;
}

bool ShellExecEx(TPSExec&, void*, std::span<const TPSValueRef> params, TPSValueRef result) {
  platform::TChildRequest request;
  request.Folder = TextParam(params, 2);
  // Folder is a copy owned by the request, so changing it in place does not alter the script's
  // string. For example, 'src\app' becomes 'src/app'.
  std::replace(request.Folder.begin(), request.Folder.end(), '\\', '/');
  request.TimeoutMs = IntParam(params, 3);
  // Separate fills run.Out and run.Err independently, which the writes to parameters 4 and 5 below
  // depend on.
  request.Output = platform::TChildOutput::Separate;
  const platform::TChildResult run = RunCommand(params, std::move(request));
  SetText(params[4], run.Out);
  SetText(params[5], run.Err);
  executor::WriteInt(result.Data, result.Type, run.Status);
  return true;
}

// The order of parameters in a declaration must match the indices its function reads. In
// shellExecEx, CmdLine and Params are 0 and 1, Folder is 2, TimeoutMs is 3, OutText is 4 and
// ErrText is 5; moving one means changing the function too.
constexpr TBuiltinRoutine kRoutines[] = {
    {"ShellRun", "procedure ShellRun(cmdline, params : String; WindowType : Integer);", ShellRun,
     "Starts the program of the command line cmdline + ' ' + params and returns at once; the "
     "program runs on by itself. No shell sees the command line: it is split as Windows programs "
     "split one (blanks separate, double quotes group), the program is looked up on PATH, and '\\' "
     "in its path is read as '/'. WindowType (wt_Min, wt_Max, wt_Hide, wt_ShowNormal) only matters "
     "on Windows. A program that cannot be started stops the script with the run-time error "
     "'Failed to execute COMMAND : ERRNO'."},
    {"ShellRunWait", "procedure ShellRunWait(cmdline, params : String; WindowType : Integer);",
     ShellRunWait,
     "As ShellRun, but waits until the started program has ended (Ctrl+C is passed on to it). Its "
     "exit status is not reported (shellExec reports it); a program that cannot be started stops "
     "the script with 'Failed to execute COMMAND : ERRNO'."},
    {"ShellVerb", "procedure ShellVerb(Verb, Document : String);", ShellVerb,
     "Asks the desktop to perform Verb on Document and returns at once. On Linux 'edit' (any case) "
     "starts the user's editor ($VISUAL, else $EDITOR) with the file, and every other verb, the "
     "empty one included, hands the document to xdg-open. An empty Document does nothing; failures "
     "are ignored."},
    {"ShellVerbParams", "procedure ShellVerbParams(Verb, Document, Params : String);",
     ShellVerbParams,
     "As ShellVerb with Params passed on; on Linux only the 'edit' verb passes them (split at "
     "blanks) to the editor, as xdg-open takes no further arguments."},
    {"shellOpen", "procedure shellOpen(const doc : String);", ShellOpen,
     "Opens doc (a file, folder or URL) with its default application, as a double click would "
     "(xdg-open on Linux); a name with blanks needs no quotes. Failures are ignored."},
    {"Sleep", "procedure Sleep(const Milliseconds : Integer);", Sleep,
     "Waits for Milliseconds milliseconds; a value of 0 or less returns at once. Ctrl+C ends the "
     "wait."},
    {"shellExec", "function shellExec(CmdLine, Params: String): Integer;", ShellExec,
     "Runs the program of CmdLine + ' ' + Params as ShellRunWait does and returns its exit status: "
     "128 + the signal number when a signal ended it. The program shares the script's standard "
     "input, output and error. A program that cannot be started is the run-time error 'Failed to "
     "execute CMDLINE PARAMS : ERRNO'. For shell syntax run the shell: shellExec('sh', '-c \"make "
     "2>&1 | tee log\"')."},
    {"shellCapture", "function shellCapture(CmdLine, Params: String; var Output: String): Integer;",
     ShellCapture,
     "As shellExec, with the program's standard output and standard error captured into Output, "
     "merged in the order the program writes them; returns the exit status."},
    {"shellExecEx",
     "function shellExecEx(CmdLine, Params, Folder: String; TimeoutMs: Integer; var OutText, "
     "ErrText: String): Integer;",
     ShellExecEx,
     "Runs the program in Folder ('' for the current folder; '\\' read as '/'), kills it after "
     "TimeoutMs milliseconds (0 or less: no limit) and captures its standard output into OutText "
     "and its standard error into ErrText. Returns the exit status, or -1 when the time ran out. A "
     "program or Folder that cannot be used is the run-time error 'Failed to execute CMDLINE "
     "PARAMS : ERRNO'."},
};

}  // namespace

// The span refers to the constant table itself, which lives as long as the program, so callers may
// keep it.
std::span<const TBuiltinRoutine> ShellRoutines() {
  return kRoutines;
}

}  // namespace tarvo::builtins
