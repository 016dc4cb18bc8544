// Starts other programs without a shell, waited for or left to run on their own, and plain waits.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace tarvo::platform {

// A program that could not be started; the text names the command line and the error number.
class EProcessStart : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Where a waited-for program's standard output and error go: where ours go, into one text in
// the order the program writes them, or into two texts.
enum class TChildOutput { Inherit, Merged, Separate };

// The status RunChild gives a program it ended because its time was up.
inline constexpr int kChildTimedOut = -1;

struct TChildRequest {
  std::vector<std::string> Argv;  // program (looked up on PATH when it has no '/') and arguments
  std::string Folder;             // the program's working folder; empty: ours
  int TimeoutMs = 0;              // the program is killed after this long; 0 or less: never
  TChildOutput Output = TChildOutput::Inherit;
};

struct TChildResult {
  int StartError = 0;  // the error number when the program could not be started, else 0
  int Status = 0;      // exit status, 128 + the signal that ended it, or kChildTimedOut
  std::string Out;     // standard output (with standard error when merged)
  std::string Err;     // standard error when kept apart
};

// Starts [request]'s program and waits until it has ended. The program dies with us: if this
// process is killed, so is the program. An interrupt (InterruptFlag) that arrives while it runs
// is passed on to it, and a program that has not ended a few seconds later is killed, so that
// the caller can stop too.
TChildResult RunChild(const TChildRequest& request);

// Starts [argv] (program looked up on PATH, no shell) and returns at once; the program runs on
// independently and a background thread reaps it when it ends. Returns 0, or the error number
// when it cannot be started.
int StartDetached(const std::vector<std::string>& argv);

// Runs [cmdline] followed by one blank and [params], split as a Windows command line, and
// returns at once. [windowType] chooses a window state where the desktop has one; here every
// value is accepted and has no effect. Throws EProcessStart with "Failed to execute %s : %d".
void ShellRun(std::string_view cmdline, std::string_view params, int windowType);

// As ShellRun, but returns only after the started program has ended (see RunChild).
void ShellRunWait(std::string_view cmdline, std::string_view params, int windowType);

// The program and arguments of [cmdline] + " " + [params] as ShellRun splits them, with every
// '\' of the program's path read as '/'.
std::vector<std::string> ShellCommand(std::string_view cmdline, std::string_view params);

// The text "Failed to execute %s : %d" of a program that could not be started.
std::string StartFailureText(std::string_view cmdline, std::string_view params, int error);

// Suspends the calling thread for [milliseconds]; zero and negative values return at once. An
// interrupt that arrives meanwhile ends the wait early.
void Sleep(int milliseconds);

}  // namespace tarvo::platform
