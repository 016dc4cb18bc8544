// The interrupt flag over the console's control handler: Ctrl+C, Ctrl+Break and the closing of
// the console window.
#include "platform/signals.h"

#include <csignal>

#include "platform/win/wide.h"

namespace tarvo::platform {
namespace {

std::atomic<bool> gInterrupted{false};
std::atomic<int> gSignal{0};

// Runs on a thread of its own that the system starts. TRUE: handled; FALSE: the system's
// default, which ends the process.
BOOL WINAPI OnControl(DWORD event) {
  if (gInterrupted.load()) return FALSE;
  switch (event) {
    case CTRL_C_EVENT:
      gSignal.store(SIGINT);
      break;
    case CTRL_BREAK_EVENT:
    case CTRL_CLOSE_EVENT:
      gSignal.store(SIGTERM);
      break;
    default:
      return FALSE;
  }
  gInterrupted.store(true);
  return TRUE;
}

}  // namespace

void CatchInterrupt() {
  // A program started with Ctrl+C turned off (as a detached job) keeps it off.
  SetConsoleCtrlHandler(OnControl, TRUE);
}

const std::atomic<bool>& InterruptFlag() {
  return gInterrupted;
}

int InterruptSignal() {
  return gSignal.load();
}

}  // namespace tarvo::platform
