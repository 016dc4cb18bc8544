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

// Starts [argv] (program looked up on PATH, no shell) and returns at once; a background thread
// reaps the program when it ends. Returns 0, or the error number when it cannot be started.
int StartDetached(const std::vector<std::string>& argv);

// Starts [argv] like StartDetached and waits until the program has ended. Returns 0, or the
// error number when it cannot be started.
int RunAndWait(const std::vector<std::string>& argv);

// Runs [cmdline] followed by one blank and [params], split as a Windows command line, and
// returns at once. [windowType] chooses a window state where the desktop has one; here every
// value is accepted and has no effect. Throws EProcessStart with "Failed to execute %s : %d".
void ShellRun(std::string_view cmdline, std::string_view params, int windowType);

// As ShellRun, but returns only after the started program has ended.
void ShellRunWait(std::string_view cmdline, std::string_view params, int windowType);

// Suspends the calling thread for [milliseconds]; zero and negative values return at once.
void Sleep(int milliseconds);

}  // namespace tarvo::platform
