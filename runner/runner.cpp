// The runner's single run of one script with its diagnostics.
#include "runner/runner.h"

#include <csignal>
#include <exception>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/compiler/preprocessor.h"
#include "engine/executor/listing.h"
#include "engine/executor/scriptmemory.h"
#include "host/debugoutput.h"
#include "host/runtime.h"
#include "platform/environment.h"
#include "platform/signals.h"
#include "runner/options.h"

#ifndef TARVO_VERSION
#error "the build defines TARVO_VERSION"
#endif

namespace tarvo::runner {

namespace {

// Carries one command line from parsing to an exit status. RunMain answers usage, help and version
// itself and sends the other modes to RunHost, which prepares the memory limit, the host, the
// defines and the debug echo. RunHost then calls RunScript for a run, or CompileOnly for a check
// or listing; both write their diagnostics to the error stream and return the status. The echo
// stream is kept in gEcho because the sink callback receives only the line, so it must be set
// before the sink is installed.
std::FILE* gEcho = nullptr;

constexpr std::string_view kInterruptedText = "Interrupted: the script was stopped by ";

// Each debug line reaches the stream at once, so a script that hangs later still shows it.
void EchoDebugLine(std::string_view line) {
  // Written by length, since a string_view need not end in a zero.
  std::fwrite(line.data(), 1, line.size(), gEcho);
  std::fputc('\n', gEcho);
  std::fflush(gEcho);
}

// Lowers only A to Z, independent of the locale, so "Error" prints as "error".
std::string KindWord(const compiler::TPSPascalCompilerMessage& m) {
  std::string kind = m.KindText();
  for (char& c : kind)
    c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c);
  return kind;
}

// Writes one line per message in the form file:row:column: kind: text. A message without a module
// name is attributed to the main file.
void PrintMessages(const host::TfrmRuntime& host, std::FILE* err) {
  for (size_t i = 0; i < host.sysScript.MessageCount(); ++i) {
    const compiler::TPSPascalCompilerMessage& m = host.sysScript.MessageAt(i);
    std::string module = m.ModuleName().empty() ? host.sysScript.MainFileName() : m.ModuleName();
    std::fprintf(err, "%s:%u:%u: %s: %s\n", module.c_str(), m.Row(), m.Col(), KindWord(m).c_str(),
                 m.ShortText().c_str());
  }
}

// A program that compiled but could not be loaded (a routine nobody provides, for example)
// leaves its reason as the executor's pending error, not as a compiler message.
void PrintLoadError(const host::TfrmRuntime& host, std::FILE* err) {
  const executor::TPSDebugExec& exec = host.sysScript.Exec();
  // Without a pending error nothing is printed, so callers can run this after PrintMessages on
  // every failed compile.
  if (exec.PendingError() == executor::TIFException::ErNoError) return;
  std::fprintf(err, "%s: error: %s\n", host.sysScript.MainFileName().c_str(),
               executor::ErrorText(exec.PendingError(), exec.PendingParam()).c_str());
}

void PrintMissingFile(const host::TfrmRuntime& host, const TRunnerOptions& options,
                      std::FILE* err) {
  std::fprintf(err, "%s: %s\n", host.MessageText.c_str(), options.ScriptFile.c_str());
}

// The error's place first, as compilers write it; then, when procedures were running, every
// call that led there, innermost first.
void PrintRunError(const host::TRunError& error, std::FILE* err) {
  std::fprintf(err, "%s:%u:%u: runtime error: %s\n", error.FileName.c_str(), error.Row, error.Col,
               error.Text.c_str());
  if (error.Chain.size() < 2) return;
  // A deep recursion leaves a chain of many thousand frames: a run of equal frames prints once
  // with its count, and of a chain still longer only its two ends print.
  struct TFrameRun {
    std::string Line;
    size_t Count;
  };
  std::vector<TFrameRun> runs;
  for (const host::TRunFrame& frame : error.Chain) {
    const std::string proc = frame.Proc.empty() ? "the main block" : frame.Proc;
    std::string line = "  in " + proc + " at " + frame.At.FileName + ":" +
                       std::to_string(frame.At.Row) + ":" + std::to_string(frame.At.Col);
    if (!runs.empty() && runs.back().Line == line)
      ++runs.back().Count;
    else
      runs.push_back({std::move(line), 1});
  }
  constexpr size_t kEndRuns = 10;
  for (size_t i = 0; i < runs.size(); ++i) {
    if (runs.size() > 3 * kEndRuns && i == kEndRuns) {
      size_t frames = 0;
      for (; i < runs.size() - kEndRuns; ++i)
        frames += runs[i].Count;
      std::fprintf(err, "  ... %zu more frames ...\n", frames);
    }
    if (runs[i].Count > 1)
      std::fprintf(err, "%s (%zu times)\n", runs[i].Line.c_str(), runs[i].Count);
    else
      std::fprintf(err, "%s\n", runs[i].Line.c_str());
  }
}

void PrintPreprocessorError(const compiler::EPSPreProcessor& e, const host::TfrmRuntime& host,
                            std::FILE* err) {
  if (e.HasPosition())
    std::fprintf(err, "%s:%u:%u: error: %s\n", e.FileName().c_str(), e.Row(), e.Col(), e.what());
  else
    std::fprintf(err, "%s: error: %s\n", host.sysScript.MainFileName().c_str(), e.what());
}

int CompileOnly(host::TfrmRuntime& host, const TRunnerOptions& options, std::FILE* out,
                std::FILE* err) {
  if (!host.LoadScriptFile(options.ScriptFile)) {
    PrintMissingFile(host, options, err);
    return kExitNotCompiled;
  }
  if (!host.sysScript.Compile()) {
    PrintMessages(host, err);
    PrintLoadError(host, err);
    return kExitNotCompiled;
  }
  if (options.Mode == TRunMode::Listing) {
    std::string container;
    std::string listing;
    host.sysScript.CompiledCode(container);
    executor::ContainerToText(container, listing);
    std::fwrite(listing.data(), 1, listing.size(), out);
  }
  return kExitOk;
}

int RunScript(host::TfrmRuntime& host, const TRunnerOptions& options, std::FILE* err) {
  // Ctrl+C or SIGTERM stops the script between two instructions with an error that only its
  // finally sections see; then the runner exits in order and says why.
  platform::CatchInterrupt();
  host.sysScript.Exec().SetStopSignal(&platform::InterruptFlag(),
                                      executor::TPSExec::TStopMode::Error);
  // The tests run every script test a second time on the register tier, which must change
  // nothing a script or its caller can see.
  host.sysScript.Exec().UseRegisterForm =
      platform::GetEnvironmentVariable("TARVO_REGISTER_FORM").value_or("") == "1";
  host.ScriptArguments = options.ScriptArguments;
  host.RunFile(options.ScriptFile);
  host.sysScript.Exec().SetStopSignal(nullptr);
  if (platform::InterruptFlag().load()) {
    const int signal = platform::InterruptSignal();
    std::fprintf(err, "%s%s\n", kInterruptedText.data(), signal == SIGTERM ? "SIGTERM" : "Ctrl+C");
    return 128 + signal;
  }
  if (!host.HasRun) {
    PrintMissingFile(host, options, err);
    return kExitNotCompiled;
  }
  if (!host.LastCompileOk()) {
    PrintMessages(host, err);
    PrintLoadError(host, err);
    return kExitNotCompiled;
  }
  if (auto status = host.HaltStatus()) return *status;
  if (auto error = host.LastRunError()) {
    PrintRunError(*error, err);
    return kExitRunError;
  }
  return kExitOk;
}

void PrintOutOfMemory(const TRunnerOptions& options, std::FILE* err) {
  std::fprintf(err, "%s: error: %s\n", options.ScriptFile.c_str(),
               executor::ErrorText(executor::TIFException::erOutOfMemory, {}).c_str());
}

int RunHost(const TRunnerOptions& options, std::FILE* out, std::FILE* err) {
  if (options.MemoryLimit != 0) executor::SetScriptMemoryLimit(options.MemoryLimit);
  // The host's own objects count against the limit too, so a limit too small even for them
  // is reported like a script too big to compile.
  std::optional<host::TfrmRuntime> runtime;
  try {
    runtime.emplace();
  } catch (const std::bad_alloc&) {
    PrintOutOfMemory(options, err);
    return kExitNotCompiled;
  }
  host::TfrmRuntime& host = *runtime;
  host.sysScript.Defines = options.Defines;
  if (!options.Quiet) {
    gEcho = out;
    host::SetDebugLineSink(EchoDebugLine);
  }
  int status = kExitNotCompiled;
  try {
    status = options.Mode == TRunMode::Run ? RunScript(host, options, err)
                                           : CompileOnly(host, options, out, err);
  } catch (const compiler::EPSPreProcessor& e) {
    PrintPreprocessorError(e, host, err);
  } catch (const std::bad_alloc&) {
    // Too big a script, or too little memory left to read or compile it.
    PrintOutOfMemory(options, err);
  } catch (const std::exception& e) {
    // A file that exists but cannot be read.
    std::fprintf(err, "%s: error: %s\n", options.ScriptFile.c_str(), e.what());
  }
  host::SetDebugLineSink(nullptr);
  return status;
}

}  // namespace

int RunMain(std::span<const std::string> args, std::FILE* out, std::FILE* err) {
  TRunnerOptions options;
  std::string error;
  if (!ParseArguments(args, options, error)) {
    std::fprintf(err, "tvRun: %s\n%s\n", error.c_str(), kUsageLine.data());
    return kExitUsage;
  }
  switch (options.Mode) {
    case TRunMode::Usage:
      std::fprintf(err, "%s\n", kUsageLine.data());
      return kExitUsage;
    case TRunMode::Help:
      std::fprintf(out,
                   "%s\n\n"
                   "Runs a script file. Options come before the file name:\n"
                   "  --check      compile only\n"
                   "  --listing    print the compiled program's listing instead of running it\n"
                   "  -D NAME      define NAME for the script's conditional directives\n"
                   "  -q, --quiet  do not echo the script's debug output\n"
                   "  --memory-limit SIZE\n"
                   "               stop the script with \"Out Of Memory\" once its values take\n"
                   "               more than SIZE bytes (K, M, G suffixes; default: 3/4 of the\n"
                   "               machine's memory, at most 4G)\n"
                   "  --help       show this text\n"
                   "  --version    show the version\n"
                   "  --           the next argument is the script file\n"
                   "Arguments after the script file go to the script (ParamCount, ParamStr).\n"
                   "\n"
                   "Besides the classic library, scripts have the caller routines: ParamCount,\n"
                   "ParamStr, envGet, envSet, envUnset, envList, Halt, stdOut, stdOutLn, stdErr,\n"
                   "stdErrLn, stdReadLn, stdReadAll, and the commands shellExec, shellCapture and\n"
                   "shellExecEx, whose exit status the script sees. Reference: docs/caller.md\n"
                   "(installed in share/doc/tarvo).\n"
                   "\n"
                   "Exit status: 0 ran to its end, 1 missing or not compiled, 2 run-time error or\n"
                   "a wrong command line, 130 stopped by Ctrl+C (143 by SIGTERM), or the status\n"
                   "the script gave Halt.\n",
                   kUsageLine.data());
      return kExitOk;
    case TRunMode::Version:
      std::fprintf(out, "tvRun %s\n", TARVO_VERSION);
      return kExitOk;
    default:
      return RunHost(options, out, err);
  }
}

}  // namespace tarvo::runner
