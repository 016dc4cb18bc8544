// Process start through CreateProcessW, which takes one command line that the started program
// splits itself, and the waits for started programs.
#include "platform/process.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "platform/cmdline.h"
#include "platform/signals.h"
#include "platform/win/wide.h"

namespace tarvo::platform {
namespace {

using Clock = std::chrono::steady_clock;

constexpr DWORD kWaitTickMs = 20;
constexpr std::chrono::seconds kInterruptGrace{3};
// Large pipes let a program that writes much go on between two looks at them.
constexpr DWORD kPipeSize = 1 << 20;
// The exit code of a program that was killed.
constexpr UINT kKilledStatus = 1;

// [arg] as the C runtime's splitting gives it back: quoted when it is empty or holds blanks
// or quotes, with the backslashes before a quote (and before the closing one) doubled.
std::wstring QuoteArgument(const std::wstring& arg) {
  if (!arg.empty() && arg.find_first_of(L" \t\"") == std::wstring::npos) return arg;
  std::wstring quoted = L"\"";
  size_t backslashes = 0;
  for (wchar_t c : arg) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    quoted.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
    backslashes = 0;
    quoted += c;
  }
  quoted.append(backslashes * 2, L'\\');
  quoted += L'"';
  return quoted;
}

// The program's name is read up to the next quote, with backslashes as they are.
std::wstring CommandLineOf(const std::vector<std::string>& argv) {
  const std::wstring program = win::SystemPath(argv[0]);
  std::wstring line = program.find_first_of(L" \t") == std::wstring::npos && !program.empty()
                          ? program
                          : L"\"" + program + L"\"";
  for (size_t i = 1; i < argv.size(); ++i)
    line += L" " + QuoteArgument(win::Widen(argv[i]));
  return line;
}

// A copy of [handle] that the started program inherits; closed when it goes out of scope.
HANDLE Inheritable(HANDLE handle, win::THandle& holder) {
  if (handle == nullptr || handle == INVALID_HANDLE_VALUE) return nullptr;
  HANDLE copy = nullptr;
  if (!DuplicateHandle(GetCurrentProcess(), handle, GetCurrentProcess(), &copy, 0, TRUE,
                       DUPLICATE_SAME_ACCESS))
    return nullptr;
  holder.Reset(copy);
  return copy;
}

struct TPipe {
  win::THandle Read, Write;  // the write end is inheritable
  bool Open() {
    SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HANDLE r = nullptr, w = nullptr;
    if (!CreatePipe(&r, &w, &inherit, kPipeSize)) return false;
    SetHandleInformation(r, HANDLE_FLAG_INHERIT, 0);
    Read.Reset(r);
    Write.Reset(w);
    return true;
  }
};

// A job that kills what it holds when its last handle closes, that is when this process ends.
HANDLE TiedJob() {
  static HANDLE job = [] {
    HANDLE j = CreateJobObjectW(nullptr, nullptr);
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
    limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
    if (j != nullptr)
      SetInformationJobObject(j, JobObjectExtendedLimitInformation, &limits, sizeof limits);
    return j;
  }();
  return job;
}

// Starts [commandLine] in [folder] with standard output and error on [out] and [err] (null:
// ours). With [tied] the program is killed when this process ends. Returns 0 or the system's
// error code.
int Launch(std::wstring commandLine, const std::string& folder, HANDLE out, HANDLE err, bool tied,
           win::THandle& process) {
  win::THandle in, outCopy, errCopy;
  STARTUPINFOW start{};
  start.cb = sizeof start;
  start.dwFlags = STARTF_USESTDHANDLES;
  start.hStdInput = Inheritable(GetStdHandle(STD_INPUT_HANDLE), in);
  start.hStdOutput = out != nullptr ? out : Inheritable(GetStdHandle(STD_OUTPUT_HANDLE), outCopy);
  start.hStdError = err != nullptr ? err : Inheritable(GetStdHandle(STD_ERROR_HANDLE), errCopy);
  const std::wstring dir = win::SystemPath(folder);
  PROCESS_INFORMATION info{};
  const DWORD flags = CREATE_UNICODE_ENVIRONMENT | (tied ? CREATE_SUSPENDED : 0);
  if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE, flags, nullptr,
                      folder.empty() ? nullptr : dir.c_str(), &start, &info))
    return static_cast<int>(GetLastError());
  if (tied) {
    if (TiedJob() != nullptr) AssignProcessToJobObject(TiedJob(), info.hProcess);
    ResumeThread(info.hThread);
  }
  CloseHandle(info.hThread);
  process.Reset(info.hProcess);
  return 0;
}

// Appends what [pipe] holds now to [out]; true when anything came.
bool ReadAvailable(const win::THandle& pipe, std::string& out) {
  if (!pipe.Valid()) return false;
  bool any = false;
  char buffer[65536];
  DWORD available = 0;
  while (PeekNamedPipe(pipe.Get(), nullptr, 0, nullptr, &available, nullptr) && available > 0) {
    DWORD n = 0;
    if (!ReadFile(pipe.Get(), buffer, std::min<DWORD>(available, sizeof buffer), &n, nullptr) ||
        n == 0)
      break;
    out.append(buffer, n);
    any = true;
  }
  return any;
}

int WaitChild(HANDLE process, const win::THandle& outPipe, const win::THandle& errPipe,
              int timeoutMs, std::string& out, std::string& err) {
  const bool watchInterrupt = !InterruptFlag().load();
  const auto begin = Clock::now();
  Clock::time_point interruptedAt{};
  bool passedOn = false, killed = false, timedOut = false;
  while (true) {
    const bool read = ReadAvailable(outPipe, out) | ReadAvailable(errPipe, err);
    if (WaitForSingleObject(process, read ? 0 : kWaitTickMs) == WAIT_OBJECT_0) break;
    const auto now = Clock::now();
    // Ctrl+C reaches every program on the console by itself; this one gets its grace.
    if (watchInterrupt && !passedOn && InterruptFlag().load()) {
      passedOn = true;
      interruptedAt = now;
    }
    const bool overdue = passedOn && now - interruptedAt > kInterruptGrace;
    const bool expired = timeoutMs > 0 && now - begin >= std::chrono::milliseconds(timeoutMs);
    if (!killed && (overdue || expired)) {
      TerminateProcess(process, kKilledStatus);
      killed = true;
      timedOut = expired && !passedOn;
    }
  }
  ReadAvailable(outPipe, out);
  ReadAvailable(errPipe, err);
  DWORD status = 0;
  GetExitCodeProcess(process, &status);
  return timedOut ? kChildTimedOut : static_cast<int>(status);
}

TChildResult RunCommandLine(const std::wstring& commandLine, const TChildRequest& request) {
  TChildResult result;
  TPipe out, err;
  if (request.Output != TChildOutput::Inherit && !out.Open()) {
    result.StartError = static_cast<int>(GetLastError());
    return result;
  }
  if (request.Output == TChildOutput::Separate && !err.Open()) {
    result.StartError = static_cast<int>(GetLastError());
    return result;
  }
  const HANDLE childOut = out.Write.Valid() ? out.Write.Get() : nullptr;
  const HANDLE childErr = request.Output == TChildOutput::Merged ? childOut
                          : err.Write.Valid()                    ? err.Write.Get()
                                                                 : nullptr;
  win::THandle process;
  result.StartError = Launch(commandLine, request.Folder, childOut, childErr, true, process);
  if (result.StartError != 0) return result;
  // Our copies of the write ends would keep the pipes from ever reporting their end.
  out.Write.Reset();
  err.Write.Reset();
  result.Status =
      WaitChild(process.Get(), out.Read, err.Read, request.TimeoutMs, result.Out, result.Err);
  return result;
}

std::string CommandOf(std::string_view cmdline, std::string_view params) {
  std::string command(cmdline);
  command += ' ';
  command += params;
  return command;
}

}  // namespace

TChildResult RunChild(const TChildRequest& request) {
  if (request.Argv.empty()) {
    TChildResult result;
    result.StartError = ERROR_FILE_NOT_FOUND;
    return result;
  }
  return RunCommandLine(CommandLineOf(request.Argv), request);
}

int StartDetached(const std::vector<std::string>& argv) {
  if (argv.empty()) return ERROR_FILE_NOT_FOUND;
  win::THandle process;
  return Launch(CommandLineOf(argv), {}, nullptr, nullptr, false, process);
}

std::vector<std::string> ShellCommand(std::string_view cmdline, std::string_view params) {
  return SplitCommandLine(CommandOf(cmdline, params));
}

std::string StartFailureText(std::string_view cmdline, std::string_view params, int error) {
  return "Failed to execute " + CommandOf(cmdline, params) + " : " + std::to_string(error);
}

// The command line goes to the system as written: the started program splits it.
void ShellRun(std::string_view cmdline, std::string_view params, int /*windowType*/) {
  win::THandle process;
  if (const int error =
          Launch(win::Widen(CommandOf(cmdline, params)), {}, nullptr, nullptr, false, process))
    throw EProcessStart(StartFailureText(cmdline, params, error));
}

void ShellRunWait(std::string_view cmdline, std::string_view params, int /*windowType*/) {
  const TChildRequest request;
  if (const int error = RunCommandLine(win::Widen(CommandOf(cmdline, params)), request).StartError)
    throw EProcessStart(StartFailureText(cmdline, params, error));
}

void Sleep(int milliseconds) {
  if (milliseconds <= 0) return;
  const bool watchInterrupt = !InterruptFlag().load();
  const auto end = Clock::now() + std::chrono::milliseconds(milliseconds);
  for (auto now = Clock::now(); now < end; now = Clock::now()) {
    if (watchInterrupt && InterruptFlag().load()) return;
    std::this_thread::sleep_for(
        std::min<Clock::duration>(end - now, std::chrono::milliseconds(kWaitTickMs)));
  }
}

}  // namespace tarvo::platform
