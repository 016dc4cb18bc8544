// Arguments, environment, exit status and standard streams over the platform's process
// services.
#include "builtins/caller.h"

#include <algorithm>
#include <system_error>

#include "builtins/listparams.h"
#include "builtins/textparams.h"
#include "engine/executor/errors.h"
#include "engine/executor/exec.h"
#include "platform/environment.h"
#include "platform/stdstreams.h"

namespace tarvo::builtins {

namespace {

using executor::TPSExec;
using executor::TPSValueRef;

// Script routines here read their parameters by position, call the platform layer and write the
// result back, and a refused name or a failed write becomes an exception. Two function-local
// statics hold state for the whole process: the arguments, which the host replaces through
// SetScriptArguments, and the exit status that Halt records and HaltStatus reports. The status has
// to be cleared before each run, or a run without Halt would still report the one before it.
std::vector<std::string>& Arguments() {
  static std::vector<std::string> arguments;
  return arguments;
}

// An empty optional means that Halt was not called, which differs from Halt(0), where a status of
// 0 is stored.
std::optional<int>& Halted() {
  static std::optional<int> status;
  return status;
}

int32_t IntArgument(std::span<const TPSValueRef> params, size_t index) {
  return executor::ReadInt32(params[index].Data, params[index].Type);
}

void SetInt(TPSValueRef target, int32_t value) {
  executor::WriteInt(target.Data, target.Type, value);
}

// Entry 0 is the script's path and is not counted, so three entries give 2. The test for an empty
// vector keeps the unsigned subtraction from wrapping below zero.
bool ParamCount(TPSExec&, void*, std::span<const TPSValueRef>, TPSValueRef result) {
  const size_t count = Arguments().empty() ? 0 : Arguments().size() - 1;
  SetInt(result, static_cast<int32_t>(count));
  return true;
}

// The sign is tested before the cast, so the size comparison sees only non-negative values. With
// the entries script, a and b, index 2 gives 'b', while 3 and -1 both give an empty text.
bool ParamStr(TPSExec&, void*, std::span<const TPSValueRef> params, TPSValueRef result) {
  const int32_t index = IntArgument(params, 0);
  const bool inside = index >= 0 && static_cast<size_t>(index) < Arguments().size();
  WriteResultText(result, inside ? Arguments()[static_cast<size_t>(index)] : std::string());
  return true;
}

[[noreturn]] void RefuseName(const std::string& name) {
  throw executor::Exception("Invalid environment variable name '" + name + "'");
}

// A variable that is unset and one that is set to an empty text both give '', so a script that
// must tell them apart needs envList.
bool EnvGet(TPSExec&, void*, std::span<const TPSValueRef> params, TPSValueRef result) {
  WriteResultText(result, platform::GetEnvironmentVariable(TextParam(params, 0)).value_or(""));
  return true;
}

bool EnvSet(TPSExec&, void*, std::span<const TPSValueRef> params, TPSValueRef) {
  const std::string name = TextParam(params, 0);
  if (!platform::SetEnvironmentVariable(name, TextParam(params, 1))) RefuseName(name);
  return true;
}

// A false return from the platform call is reported as an invalid name, with the same message that
// EnvSet uses.
bool EnvUnset(TPSExec&, void*, std::span<const TPSValueRef> params, TPSValueRef) {
  const std::string name = TextParam(params, 0);
  if (!platform::UnsetEnvironmentVariable(name)) RefuseName(name);
  return true;
}

// The list is replaced, sorted by name, so a script can look variables up by Values[NAME].
bool EnvList(TPSExec&, void*, std::span<const TPSValueRef> params, TPSValueRef) {
  classlib::TStringList& list = RequiredList(params, 0);
  std::vector<std::string> variables = platform::EnvironmentList();
  std::sort(variables.begin(), variables.end());
  // Clearing and refilling sit inside one update bracket, so they form a single change to the
  // list.
  list.BeginUpdate();
  list.Clear();
  for (const std::string& v : variables)
    list.Add(v);
  list.EndUpdate();
  return true;
}

// The script ends through its finally sections, which no except section can stop; the status
// is what the shell would see, so it is kept to its lowest eight bits.
bool Halt(TPSExec& exec, void*, std::span<const TPSValueRef> params, TPSValueRef) {
  // The status is stored before the error is raised, so HaltStatus already has it while the
  // finally sections run, and another Halt in one of them replaces it. The mask turns 256 into 0,
  // 257 into 1 and -1 into 255.
  Halted() = IntArgument(params, 0) & 0xFF;
  // This must come before RaiseError, because an except section could otherwise still take the
  // error and let the script carry on.
  exec.StopCatching();
  exec.RaiseError(executor::TIFException::erCustomError, "Halt");
  return true;
}

// Zero means success; another value is read as an errno number and turned into its system message.
// On Linux, 28 for standard output gives "Cannot write to standard output: No space left on
// device".
void CheckWrite(int error, const char* stream) {
  if (error != 0)
    throw executor::Exception(std::string("Cannot write to ") + stream + ": " +
                              std::generic_category().message(error));
}

// The two flags are template arguments because a table entry holds just a plain function; the four
// instances serve stdOut, stdOutLn, stdErr and stdErrLn.
template <bool kError, bool kLineEnd>
bool StdWrite(TPSExec&, void*, std::span<const TPSValueRef> params, TPSValueRef) {
  std::string text = TextParam(params, 0);
  // The line feed joins the text before the write, so both go out in one call.
  if (kLineEnd) text += '\n';
  if (kError)
    CheckWrite(platform::WriteStandardError(text), "standard error");
  else
    CheckWrite(platform::WriteStandardOutput(text), "standard output");
  return true;
}

bool StdReadLn(TPSExec&, void*, std::span<const TPSValueRef> params, TPSValueRef result) {
  std::string line;
  const bool found = platform::ReadStandardInputLine(line);
  // Line is written back even when nothing was read, so at the end of the input the script's
  // variable does not keep its old text. The Boolean result is what separates that end from a
  // blank line, which gives True with an empty Line.
  executor::WriteText(params[0].Data, params[0].Type, executor::PSString(line));
  SetInt(result, found ? 1 : 0);
  return true;
}

bool StdReadAll(TPSExec&, void*, std::span<const TPSValueRef>, TPSValueRef result) {
  WriteResultText(result, platform::ReadStandardInputAll());
  return true;
}

// The parameter order in each declaration must match the indexes its function reads: envSet takes
// Name from 0 and Value from 1.
constexpr TBuiltinRoutine kRoutines[] = {
    {"ParamCount", "function ParamCount: Integer;", ParamCount,
     "The number of arguments after the script's name on tvRun's command line (tvRun build.tarvo a "
     "b gives 2); 0 in the editor."},
    {"ParamStr", "function ParamStr(Index: Integer): String;", ParamStr,
     "The argument numbered Index, exactly as the shell split it; 0 is the script's path as given "
     "to tvRun (in the editor, the edited file). An index outside 0 to ParamCount gives ''."},
    {"envGet", "function envGet(Name: String): String;", EnvGet,
     "The value of the environment variable Name (case-sensitive, as on Linux); '' when it is not "
     "set."},
    {"envSet", "procedure envSet(Name, Value: String);", EnvSet,
     "Sets the environment variable Name to Value for the script and every program it starts "
     "afterwards; it is gone when tvRun ends. An empty Name or one holding '=' is the run-time "
     "error 'Invalid environment variable name'."},
    {"envUnset", "procedure envUnset(Name: String);", EnvUnset,
     "Removes the environment variable Name; removing one that is not set is no error."},
    {"envList", "procedure envList(var List: TStringList);", EnvList,
     "Replaces the lines of List by NAME=VALUE for every environment variable, sorted by name, so "
     "List.Values['HOME'] works. The list must exist (listCreate)."},
    {"Halt", "procedure Halt(ExitCode: Integer);", Halt,
     "Ends the script at once with the exit status ExitCode (its lowest eight bits, as on every "
     "Linux system). Every finally section on the way out runs; no except section can catch it."},
    {"stdOut", "procedure stdOut(Text: String);", StdWrite<false, false>,
     "Writes Text to standard output at once, without a line end. A failed write (a full disk) is "
     "a run-time error."},
    {"stdOutLn", "procedure stdOutLn(Text: String);", StdWrite<false, true>,
     "Writes Text and a line feed to standard output at once."},
    {"stdErr", "procedure stdErr(Text: String);", StdWrite<true, false>,
     "Writes Text to standard error at once, without a line end."},
    {"stdErrLn", "procedure stdErrLn(Text: String);", StdWrite<true, true>,
     "Writes Text and a line feed to standard error at once."},
    {"stdReadLn", "function stdReadLn(var Line: String): Boolean;", StdReadLn,
     "Reads the next line of standard input into Line, without its LF or CR LF; False, with Line "
     "empty, at the end of the input. Only a terminal waits for typing."},
    {"stdReadAll", "function stdReadAll: String;", StdReadAll,
     "All of standard input up to its end, as one text."},
};

}  // namespace

std::span<const TBuiltinRoutine> CallerRoutines() {
  return kRoutines;
}

// The whole vector is replaced, so nothing remains from an earlier run. Element 0 has to be the
// script's path, since ParamCount leaves it out of the count.
void SetScriptArguments(std::vector<std::string> arguments) {
  Arguments() = std::move(arguments);
}

// The caller gets a copy, which a later ClearHaltStatus does not change.
std::optional<int> HaltStatus() {
  return Halted();
}

void ClearHaltStatus() {
  Halted().reset();
}

}  // namespace tarvo::builtins
